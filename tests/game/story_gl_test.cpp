// The story screen of the staged data: the page of level 1 with its texts, pictures and the chef's
// animation, drawn on a real display. HM_SCREENSHOT_DIR=folder saves it as story.png.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/story.h"
#include "task/tasklist.h"
#include "toolkit/toolkitfixture.h"
#include "xml/stringtable.h"

namespace {

constexpr uint32_t kCocoa = 0x4A2C2AFF;

class GLStoryTest : public GLToolkitFixture {
 protected:
  void SetUp() override {
    GLToolkitFixture::SetUp();
    for (const char* name : {"story/page.png", "backgrounds/italian.png",
                             "characters/italian/it_happy_01.png", "ui/button_small_default_up.png",
                             "ui/button_small_default_down.png", "ui/button_small_default_over.png"})
      Stage("graphics", name);
    for (const char* name : {"fonts/body_sans.mvec", "fonts/title_round.mvec"}) Stage("fonts", name);
    for (const char* name : {"strings/en/strings.xml", "xml/story.xml", "story/story01.xml",
                             "scripts/story.lua", "characters/italian/it_happy_01.xml"})
      Stage("data", name);
    for (const char* name : {"audio/sfx/magic.ogg", "audio/vo/italian/it_happy_01.ogg"}) Stage("audio", name);
    ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("strings/en/strings.xml"));
    mScript->AddWindowType("RStory", RStory::ClassId());
    RStory::LoadStoryMap();
    mPlatform.SetUpMiniVecDraw();
  }
  ~GLStoryTest() override { RStory::STORY_MAP.clear(); }
  int PixelsNear(const TRect& rect, uint32_t rgba, int tolerance) {
    int near = 0;
    for (TColor32 c : mDisplay.Pixels(rect)) near += Near(c, Rgba(rgba), tolerance);
    return near;
  }
};

TEST_F(GLStoryTest, TheFirstPageShowsItsTextsPicturesAndChef) {
  mScript->EnableStringTable(true);
  ASSERT_EQ(Run("PushModal('story'); ReadFile('scripts/story.lua'); DoFitToChildren()"), "");
  auto* page = Get<RStory>("story_page");
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->mXmlFile.c_str(), "story/story01.xml");
  ASSERT_EQ(page->mObjects.size(), 7u);

  // The chef stands in the kitchen, his feet on its floor at (360, 408); he waves once his delay has passed.
  const TRect chef(260, 170, 460, 480);
  BeginFrame(0x000000FF);
  const std::vector<TColor32> still = mDisplay.Pixels(chef);
  EndFrame();
  for (int i = 0; i < 75; ++i) {
    mTime.Advance(20);
    mPlatform.GetTaskList()->DoAll(TTask::kIdleContext);
  }
  BeginFrame(0x000000FF);
  mDisplay.Screenshot("story", TRect(0, 0, 800, 600));
  const std::vector<TColor32> waving = mDisplay.Pixels(chef);
  int moved = 0;
  for (size_t i = 0; i < still.size(); ++i) moved += !Near(still[i], waving[i], 8);
  EXPECT_GT(moved, 300);
  // The title's and the text's cocoa letters; the page covers the screen, the kitchen fills its frame.
  EXPECT_GT(PixelsNear(TRect(40, 30, 760, 90), kCocoa, 40), 800);
  EXPECT_GT(PixelsNear(TRect(480, 126, 750, 444), kCocoa, 40), 3000);
  EXPECT_EQ(PixelsNear(TRect(0, 0, 800, 600), 0x000000FF, 0), 0);
  EXPECT_LT(PixelsNear(TRect(40, 120, 440, 420), 0x6B4129FF, 8), 500);
  EndFrame();
}

}  // namespace
