#include "toolkit/window/scrollable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkitfixture.h"
#include "widget/slider.h"

namespace {

// Scrollables in the panel; their rows are plain windows.
class ScrollableTest : public ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    mScript->AddWindowType("TSlider", TSlider::ClassId());
  }
  // A scrollable of 200 x 400 with the extra keys and the children (Lua descriptions).
  RScrollable* MakeScrollable(const std::string& keys, const std::string& children) {
    const std::string extra = keys.empty() ? "" : keys + ", ";
    return Make<RScrollable>("RScrollable { name = 'list', w = 200, h = 400, " + extra + children + " }",
                             "list");
  }
  // The slider moves as a drag would move it: its message reaches the scrollable.
  void Slide(const char* slider, float value) {
    Get<TSlider>(slider)->SetValue(value, false);
    Manager()->DispatchMessages();
  }
  TWindow* ParentOf(const char* name) { return Find(name)->GetParent(); }
};

constexpr char kRows[] =
    "Window { name = 'row1', w = 200, h = 500 }, Window { name = 'row2', y = 500, w = 200, h = 500 }";

TEST_F(ScrollableTest, TheSliderScrollsTheContentFromItsBeginningToItsEnd) {
  RScrollable* list =
      MakeScrollable("", std::string(kRows) + ", TSlider { name = 'bar', x = 190, w = 10, h = 400 }");
  RWindow* interior = list->GetInterior();
  EXPECT_EQ(list->GetChildren().front(), interior);
  EXPECT_EQ(ParentOf("row1"), interior);
  EXPECT_EQ(ParentOf("bar"), list);
  EXPECT_EQ(list->GetSlider(), Get<TSlider>("bar"));
  EXPECT_EQ(interior->GetRect(), TRect(0, 0, 200, 1000));
  // The content keeps its stacking: the row described last stays in front.
  EXPECT_EQ(NamesOf(interior->GetChildren()), std::vector<std::string>({"row2", "row1"}));
  const struct {
    float value;
    int top;
  } cases[] = {{0.5f, -300}, {1, -600}, {0.25f, -150}, {0, 0}};
  for (const auto& c : cases) {
    Slide("bar", c.value);
    EXPECT_EQ(interior->GetRect().top, c.top) << c.value;
    EXPECT_EQ(interior->GetRect().left, 0) << c.value;
  }
}

TEST_F(ScrollableTest, ExceptedChildrenStayOutsideAndTheFirstOtherSliderScrolls) {
  // Children are visited front to back: the last described first.
  RScrollable* list = MakeScrollable(
      "except = { 'title', 'keep' }",
      std::string(kRows) +
          ", TSlider { name = 'inner', w = 10, h = 100 }, TSlider { name = 'scroll', x = 190, "
          "w = 10, h = 400 }, TSlider { name = 'keep', w = 10, h = 100 }, Window { name = 'title', "
          "w = 200, h = 20 }");
  EXPECT_EQ(ParentOf("title"), list);
  EXPECT_EQ(ParentOf("keep"), list);
  EXPECT_EQ(ParentOf("scroll"), list);
  EXPECT_EQ(ParentOf("inner"), list->GetInterior());
  EXPECT_EQ(list->GetSlider(), Get<TSlider>("scroll"));
  // Any slider's message is taken, but the scrolling slider's value counts.
  Get<TSlider>("scroll")->SetValue(1, true);
  Slide("keep", 0.1f);
  EXPECT_EQ(list->GetInterior()->GetRect().top, -600);
}

TEST_F(ScrollableTest, HorizontalContentSmallerThanTheWindowStays) {
  RScrollable* list = MakeScrollable("vscroll = false",
                                     "Window { name = 'cell', x = 20, w = 150, h = 100 }, TSlider { name = "
                                     "'bar', y = 390, w = 200, h = 10 }");
  Slide("bar", 1);
  EXPECT_EQ(list->GetInterior()->GetRect().left, 0);
  Find("cell")->SetWindowSize(500, 100);
  list->GetInterior()->FitToChildren();
  Slide("bar", 0.5f);
  EXPECT_EQ(list->GetInterior()->GetRect(), TRect(-160, 0, 360, 100));
}

TEST_F(ScrollableTest, WithoutASliderNothingScrolls) {
  RScrollable* list = MakeScrollable("", kRows);
  EXPECT_EQ(list->GetSlider(), nullptr);
  TMessage changed(TMessage::kSliderChanged, "bar", nullptr);
  EXPECT_FALSE(list->OnMessage(&changed));
}

}  // namespace
