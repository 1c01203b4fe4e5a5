// The achievements' pop-ups and screen of the staged data on a real display, in every language.
// HM_SCREENSHOT_DIR=folder saves them as achievement_popups_<language>.png and achievements_<language>.png.
#include <gtest/gtest.h>

#include <string>

#include "game/achievement/achievementmanager.h"
#include "game/achievement/achievements.h"
#include "game/shell/gamewindowtypes.h"
#include "game/shell/language.h"
#include "support/casename.h"
#include "toolkit/toolkitfixture.h"
#include "window/modalwindow.h"
#include "xml/stringtable.h"

namespace {

constexpr uint32_t kCocoa = 0x4A2C2AFF;
// Stages the pictures, fonts, sounds, scripts and string tables the achievement scripts need, then
// puts an 800 by 600 screen under the manager's pop-ups.
class GLAchievementTest : public GLToolkitFixture {
 protected:
  // The order matters: the game's window types are registered and the files staged before any
  // script runs, and the screen is pushed before the manager is created.
  void SetUp() override {
    GLToolkitFixture::SetUp();
    RegisterGameWindowTypes(Manager());
    for (const char* name :
         {"ui/achievement_popup.png", "ui/achievement_tooltip.png", "ui/dialog_achievements.png",
          "ui/shade.png", "ui/dialog_banner.png", "ui/medal_slot_up.png", "ui/medal_slot_down.png",
          "ui/medal_slot_over.png", "ui/medal_slot_locked.png", "ui/button_small_default_up.png",
          "ui/button_small_default_down.png", "ui/button_small_default_over.png"})
      Stage("graphics", name);
    // Icon names are built from each achievement's root, so a new achievement needs a picture
    // named after its root to be staged here.
    for (int a = 0; a < RAchievementManager::kNumAchievements; ++a) {
      const str root = RAchievementManager::GetAchievementRoot(RAchievementManager::EAchievement(a));
      Stage("graphics", str::getFormatted("achievements/%s_icon.png", root.c_str()).c_str());
    }
    for (const char* name : {"fonts/body_sans.mvec", "fonts/title_round.mvec"}) Stage("fonts", name);
    for (const char* name : {"audio/sfx/click.ogg", "audio/sfx/hover.ogg"}) Stage("audio", name);
    for (const char* name : {"scripts/looks.lua", "scripts/achievement.lua", "scripts/achievements.lua"})
      Stage("data", name);
    for (const char* language : RLanguage::kCodes)
      Stage("data", std::string("strings/") + language + "/strings.xml");
    mPlatform.SetUpMiniVecDraw();
    mScript->EnableStringTable(true);
    ASSERT_EQ(Run("ReadFile('scripts/looks.lua')"), "");
    mScreen = Push("screen", TRect(0, 0, 800, 600));
    RAchievementManager::CreateAchievementManager();
  }
  // Undoes SetUp in reverse: the manager was made last, so it goes before the fixture it works
  // with.
  void TearDown() override {
    RAchievementManager::DeleteAchievementManager();
    GLToolkitFixture::TearDown();
  }
  // Adds one for each pixel within the tolerance of the colour. The tolerance lets the blended
  // edges of letters count too. Both tests call it between BeginFrame and EndFrame, on the frame
  // just drawn.
  int PixelsNear(const TRect& rect, uint32_t rgba, int tolerance) {
    int near = 0;
    for (TColor32 c : mDisplay.Pixels(rect)) near += Near(c, Rgba(rgba), tolerance);
    return near;
  }

  ProbeModal* mScreen = nullptr;
};

// The five longest names and descriptions stacked, in each language: every card has its text.
TEST_F(GLAchievementTest, FivePopupsInEveryLanguage) {
  const RAchievementManager::EAchievement longest[] = {
      RAchievementManager::eRecipe5, RAchievementManager::ePerfect50, RAchievementManager::eNoCookMaster,
      RAchievementManager::eDangerZoneAsian, RAchievementManager::eAllDishesFiveStars};
  RAchievementManager* achievements = RAchievementManager::GetInstance();
  for (const char* language : RLanguage::kCodes) {
    // Comes before the awards because a pop-up takes its texts from the string table as it is
    // made.
    ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable(
        (std::string("strings/") + language + "/strings.xml").c_str()));
    // Passing false announces an achievement even if it was already earned, so each language gets
    // the same five cards.
    for (RAchievementManager::EAchievement a : longest) achievements->AwardAchievement(a, false);
    Ticks(60);  // the cards have come in
    BeginFrame(0x9B87C4FF);
    mDisplay.Screenshot(std::string("achievement_popups_") + language, TRect(0, 0, 800, 600));
    for (unsigned slot = 0; slot < RAchievementManager::kNumSlots; ++slot) {
      const int top = int(slot) * RAchievementManager::kSlotSpacing;
      // Samples the part of the card below its first 40 rows and right of x = 110. With a spacing
      // of 114, slot 2 starts at 228 and is searched from 268 to 332.
      EXPECT_GT(PixelsNear(TRect(110, top + 40, 380, top + 104), kCocoa, 40), 300) << language << " " << slot;
    }
    EndFrame();
    // Deleting the holders frees their slots for the next language; with all five still taken, its
    // awards would show no cards. Each one is detached before it is deleted, and the front child
    // is fetched anew because the list shrinks.
    while (!mScreen->GetChildren().empty()) {
      TWindow* holder = mScreen->GetChildren().front();
      mScreen->OrphanChild(holder);
      delete holder;
    }
    EXPECT_EQ(achievements->GetPopup(0), nullptr) << "the slots are free again";
  }
}

// The screen with two medals earned and the pointer over a third, in one language.
class GLAchievementScreenTest : public GLAchievementTest, public testing::WithParamInterface<const char*> {};

TEST_P(GLAchievementScreenTest, ShowsTheMedalsAndTheTooltipUnderThePointer) {
  const std::string language = GetParam();
  // The language is loaded before the script builds the screen, so that its texts are made in that
  // language.
  ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable(("strings/" + language + "/strings.xml").c_str()));
  ASSERT_EQ(Run("PushModal('achievements_screen'); ReadFile('scripts/achievements.lua')"), "");
  auto* screen = Get<RAchievements>("achievements");
  ASSERT_NE(screen, nullptr);
  screen->ActivateAchievement(RAchievementManager::eStars5x1);
  screen->ActivateAchievement(RAchievementManager::eNoCookMaster);
  // Aims at the centre of the eNoCookMaster medal, one of the two just activated, and passes it to
  // the screen without converting coordinates.
  const TRect medal = screen->mButtons[RAchievementManager::eNoCookMaster]->GetRect();
  screen->OnMouseMove(TPoint((medal.left + medal.right) / 2, (medal.top + medal.bottom) / 2));
  // Drawn after the move, so the frame contains the tooltip that the pixel count below looks for.
  BeginFrame(0x9B87C4FF);
  mDisplay.Screenshot("achievements_" + language, TRect(0, 0, 800, 600));
  // The tooltip's name and description.
  EXPECT_GT(PixelsNear(TRect(80, 396, 720, 470), kCocoa, 40), 800);
  EndFrame();
}

INSTANTIATE_TEST_SUITE_P(GLLanguages, GLAchievementScreenTest, testing::ValuesIn(RLanguage::kCodes),
                         NameOfCase());

}  // namespace
