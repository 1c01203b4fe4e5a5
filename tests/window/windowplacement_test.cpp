/*
 * Checks how a window takes its position and size from a Lua description inside its parent.
 * Numbers around kCenter and kMax stand for offsets from the parent's middle and far edge. Init()
 * places the window; a centred window that is sized by its children waits for PostChildrenInit().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "script/luatable.h"
#include "script/script.h"
#include "window/window.h"
#include "window/windowstyle.h"

namespace {

constexpr int kCenter = 80000;
constexpr int kMax = 160000;

// Windows placed from a description inside a parent of 800 x 600.
class WindowPlacementTest : public ::testing::Test {
 protected:
  WindowPlacementTest() {
    parent.SetWindowSize(800, 600);
    parent.AdoptChild(child, true);
  }
  ~WindowPlacementTest() override { parent.OrphanChild(child), delete child; }

  // The returned style stays valid until the next call, which replaces it and its table.
  TWindowStyle& Style(const std::string& description) {
    EXPECT_EQ(luaL_dostring(L, ("return " + description).c_str()), 0) << lua_tostring(L, -1);
    table = std::make_unique<TLuaTable>(L);
    style = std::make_unique<TWindowStyle>(table.get());
    return *style;
  }

  // Declared before the members that use its Lua state, so it is destroyed after them.
  TScript script;
  lua_State* L = script.GetState();
  TWindow parent;
  TWindow* child = new TWindow;
  std::unique_ptr<TLuaTable> table;
  std::unique_ptr<TWindowStyle> style;
};

TEST_F(WindowPlacementTest, EncodedPositionsAndSizes) {
  // Worked out from the parent's 800: kCenter with width 200 starts at (800 - 200) / 2 = 300. For
  // kCenter + 30 with kMax the middle is 430 and the far edge 370 away, so the width is 740 and
  // the left 60.
  const struct {
    int x, w;
    const char* align;  // "" when not given
    int left, width;
  } cases[] = {
      {kCenter, 200, "", 300, 200},
      {kCenter - 10, 200, "", 290, 200},
      {kMax - 100, 50, "", 700, 50},
      {kMax - 100, 50, "2", 650, 50},
      {-100, 50, "", 700, 50},
      {-100, 50, "0", -100, 50},
      {10, kMax, "", 10, 790},
      {10, kMax - 20, "", 10, 770},
      {kCenter + 30, kMax, "", 60, 740},
      {kCenter - 30, kMax, "", 0, 740},
      {300, -50, "", 250, 50},
      {400, 100, "1", 350, 100},
      {20, 30, "", 20, 30},
  };
  for (const auto& c : cases) {
    // Back to zero for each case, as Init() leaves a window that already has a place and size
    // alone.
    child->SetWindowPos(0, 0);
    child->SetWindowSize(0, 0);
    std::string description = "{ x = " + std::to_string(c.x) + ", w = " + std::to_string(c.w) + ", h = 10";
    if (*c.align) description += std::string(", align = ") + c.align;
    child->Init(Style(description + " }"));
    const std::string label = "x " + std::to_string(c.x) + " w " + std::to_string(c.w) + " align " + c.align;
    EXPECT_EQ(child->GetRect().left, c.left) << label;
    EXPECT_EQ(child->GetWindowWidth(), c.width) << label;
  }
}

TEST_F(WindowPlacementTest, VerticalAxisUsesTheParentHeight) {
  // 159900 is kMax - 100, so 600 - 100 = 500; align 8 makes that the bottom, and the height of 40
  // puts the top at 460.
  child->Init(Style("{ name = 'v', y = 159900, h = 40, w = 10, align = 8 }"));
  EXPECT_EQ(child->GetRect().top, 460);  // its bottom 100 above the parent's
  EXPECT_STREQ(child->GetName().c_str(), "v");
}

TEST_F(WindowPlacementTest, CentredWindowWithoutAWidthWaitsForFit) {
  TWindow* grandchild = new TWindow;
  child->AdoptChild(grandchild, true);
  grandchild->SetWindowSize(120, 40);
  TWindowStyle& described = Style("{ x = 80000, y = 80000, fit = true }");
  child->Init(described);
  EXPECT_EQ(child->GetRect(), TRect(0, 0, 0, 0));
  // Fitting gives the grandchild's 120 x 40, and only then can the window be centred: (800 - 120)
  // / 2 = 340 and (600 - 40) / 2 = 280.
  child->PostChildrenInit(described);
  EXPECT_EQ(child->GetRect(), TRect(340, 280, 460, 320));
}

TEST_F(WindowPlacementTest, ParentWithoutSizeLeavesEncodedWindowsAlone) {
  parent.SetWindowSize(0, 0);
  child->Init(Style("{ x = 80000, w = 100, h = 10 }"));
  EXPECT_EQ(child->GetRect(), TRect(0, 0, 0, 0));
}

TEST_F(WindowPlacementTest, PlacedWindowKeepsItsPositionAndSize) {
  child->SetWindowPos(5, 6);
  child->SetWindowSize(70, 80);
  child->Init(Style("{ x = 300, y = 200, w = 10, h = 20 }"));
  EXPECT_EQ(child->GetRect(), TRect(5, 6, 75, 86));
}

}  // namespace
