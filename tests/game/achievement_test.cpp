/*
 * Follows an achievement from the award to the player's stored bytes, its pop-up and the
 * achievements screen, with time moved by hand. Start stores the earned row, loads the settings
 * and creates the manager, in that order, so the manager begins with that row. An award marks its
 * byte and runs the pop-up script under mModal; RunFor then drives the animation, and GetPopup
 * shows which slots are taken. The screen tests build RAchievements after Start and steer it with
 * pointer moves, called directly or sent as events.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/event.h"
#include "frontendfixture.h"
#include "game/achievement/achievementbutton.h"
#include "game/achievement/achievementmanager.h"
#include "game/achievement/achievements.h"
#include "prefs/prefs.h"
#include "settingsfixture.h"
#include "support/faketime.h"
#include "support/tempdir.h"
#include "toolkit/window/bouncewindow.h"
#include "widget/text.h"

namespace {

using EAchievement = RAchievementManager::EAchievement;

// The pop-up as the game's script builds it: a bouncing window holding the button and its two texts,
// over an area that gives the holder its size.
const char* const kPopupScript = R"(
MakeDialog {
  Window { name = "achievement_area", x = 0, y = 0, w = 800, h = 110 },
  RBounceWindow { name = "achievement_bounce", x = -400, y = 0, w = 380, h = 104, targetposx = 10,
    RAchievementButton { name = "achievement_button", x = 0, y = 0, w = 380, h = 104,
      Text { name = "achievement_name", x = 96, y = 10, w = 270, h = 30 },
      Text { name = "achievement_description", x = 96, y = 44, w = 270, h = 50 },
    },
  },
}
)";

// A player "Ada" with saved achievement bytes, the manager, and the pop-up script; the platform timer
// and the screen's clock move by hand.
class AchievementTest : public FrontEndFixture {
 protected:
  // The script has to be in place before the first award. Texts are written for the root 51 alone,
  // the one whose pop-up texts are checked.
  void SetUp() override {
    FrontEndFixture::SetUp();
    WriteStrings("en", {{"achievement_51_name", "First star"}, {"achievement_51_description", "Serve it"}});
    WriteScript("scripts/achievement.lua", kPopupScript);
  }
  void TearDown() override {
    RAchievementManager::DeleteAchievementManager();
    FrontEndFixture::TearDown();
  }
  // Without an argument the row is 21 zero bytes, nothing earned. The manager returned is the
  // shared instance that TearDown deletes, so a test must not delete it.
  RAchievementManager* Start(const std::string& earned = std::string(21, '\0')) {
    StorePlayerBytes("kx_achievements", earned);
    TSettings::CreateSettings()->LoadStateForCurrentUser();
    return RAchievementManager::CreateAchievementManager();
  }
  static std::string Stored() { return StoredPlayerBytes("kx_achievements"); }
  // One byte per achievement, at the index of its enum value: Earned({0, 5}) sets bytes 0 and 5 to
  // 1 and leaves the other 19 at 0. The values must lie in 0 to 20, since they index the string
  // unchecked.
  static std::string Earned(std::initializer_list<int> achievements) {
    std::string bytes(21, '\0');
    for (int a : achievements) bytes[size_t(a)] = 1;
    return bytes;
  }
  // The platform timer runs on by ms, in ticks of 16 ms: the platform's tasks, then the screen's.
  void RunFor(uint32_t ms) {
    // Runs whole ticks and so rounds up: 32 ms gives two ticks, and 20 ms would give two as well.
    for (uint32_t ran = 0; ran < ms; ran += 16) {
      mTime.Advance(16);
      Pass();
      Send(TEvent::kEventIdle);
    }
  }
  // Finds the button inside the slot's holder, or gives null when the slot is free. The holder is
  // the outer window; the bouncing window lies between it and the button.
  RAchievementButton* Button(unsigned slot) {
    TWindow* holder = RAchievementManager::GetInstance()->GetPopup(slot);
    return holder ? TWindow::GetCast<RAchievementButton>(holder->GetChildWindow("achievement_button", -1))
                  : nullptr;
  }

  FakeTime mTime;
};

TEST_F(AchievementTest, AnAwardIsStoredAtOnceAndAnnouncedWithItsTexts) {
  RAchievementManager* achievements = Start();
  EXPECT_FALSE(achievements->AchievementEarned(RAchievementManager::eStars5x1));
  achievements->AwardAchievement(RAchievementManager::eStars5x1, true);
  EXPECT_TRUE(achievements->AchievementEarned(RAchievementManager::eStars5x1));
  // eStars5x1 has the value 0, so the first byte of the row is the one that changes.
  EXPECT_EQ(Stored(), Earned({0}));

  TWindow* holder = achievements->GetPopup(0);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->GetParent(), mModal);
  // The holder takes its size from the script's 800 by 110 area, not from the 380 by 104 card that
  // slides inside it.
  EXPECT_EQ(holder->GetRect(), TRect(0, 0, 800, 110));
  ASSERT_NE(Button(0), nullptr);
  EXPECT_EQ(std::string(Get<TText>("achievement_name")->GetText().c_str()), "<i>First star</i>");
  EXPECT_EQ(std::string(Get<TText>("achievement_description")->GetText().c_str()), "<i>Serve it</i>");
}

TEST_F(AchievementTest, OnlyIfNewLeavesAnEarnedAchievementAloneAndOtherwiseAnnouncesItAgain) {
  // ePerfect1 has the value 5, so it counts as earned from the start. The first award below is
  // therefore silent, and the second shows a pop-up but leaves the row as it was.
  RAchievementManager* achievements = Start(Earned({5}));
  achievements->AwardAchievement(RAchievementManager::ePerfect1, true);
  EXPECT_EQ(achievements->GetPopup(0), nullptr);
  achievements->AwardAchievement(RAchievementManager::ePerfect1, false);
  EXPECT_NE(achievements->GetPopup(0), nullptr);
  EXPECT_EQ(Stored(), Earned({5}));
}

TEST_F(AchievementTest, FivePopupsStackDownwardsAndASixthAwardIsOnlyRecorded) {
  RAchievementManager* achievements = Start();
  // Five awards fill the slots, with tops at 0, 114, 228, 342 and 456. The sixth finds none free:
  // it gets no windows, but its byte is still set.
  for (int a = 0; a < 6; ++a) achievements->AwardAchievement(EAchievement(a), true);
  for (unsigned slot = 0; slot < RAchievementManager::kNumSlots; ++slot) {
    ASSERT_NE(achievements->GetPopup(slot), nullptr) << slot;
    EXPECT_EQ(achievements->GetPopup(slot)->GetRect().top, int(114 * slot)) << slot;
  }
  EXPECT_EQ(mModal->GetChildren().size(), 5u);
  EXPECT_TRUE(achievements->AchievementEarned(EAchievement(5)));
  EXPECT_EQ(Stored(), Earned({0, 1, 2, 3, 4, 5}));
}

// A screen that names a place for its pop-ups has them there, each further one above the one before
// and none above the screen's top.
TEST_F(AchievementTest, PopupsStackUpFromTheScreensPlace) {
  Build(
      "Window { x = 20, y = 30, w = 400, h = 500, Window { name = 'achievement_place', x = 320, y = 250 } }");
  RAchievementManager* achievements = Start();
  for (int a = 0; a < 4; ++a) achievements->AwardAchievement(EAchievement(a), true);
  // The place lies at 20 + 320 = 340 across and 30 + 250 = 280 down. Each further pop-up goes 114
  // higher: 166, then 52, then -62, which is held at 0.
  const int tops[] = {280, 166, 52, 0};
  for (unsigned slot = 0; slot < 4; ++slot) {
    ASSERT_NE(achievements->GetPopup(slot), nullptr) << slot;
    EXPECT_EQ(achievements->GetPopup(slot)->GetRect().left, 340) << slot;
    EXPECT_EQ(achievements->GetPopup(slot)->GetRect().top, tops[slot]) << slot;
  }
}

TEST_F(AchievementTest, APopupSlidesOffAfterSixAndAHalfSecondsAndGoesOnceItHasLeft) {
  RAchievementManager* achievements = Start();
  achievements->AwardAchievement(RAchievementManager::eRecipe1, true);
  // This pointer is used up to the step in which the slot is freed. The windows go at the next
  // event, so everything still needed from them is read inside the loop.
  RAchievementButton* first = Button(0);
  ASSERT_NE(first, nullptr);
  TWindow* bounce = first->GetParent();
  // The timing counts from the first step; each step sees the platform timer.
  uint32_t now = 0, leftAt = 0, freedAt = 0, shownTime = 0;
  int32_t shownAt = 0, goneAt = 0;  // where it stood before it left, and when its slot was freed
  // The limit of 9000 ms is above the 6500 of showing plus the 500 of sliding off, and ends the
  // loop if the slot is never freed.
  for (; now < 9000 && !freedAt; now += 16) {
    // 1008 is 63 steps of 16, so the loop hits it exactly. The second pop-up comes about a second
    // after the first and is still standing when the first one goes.
    if (now == 1008) achievements->AwardAchievement(RAchievementManager::eRecipe5, true);
    // Overwritten on each step until the button starts to leave, so it ends up holding the resting
    // position, the script's targetposx of 10.
    if (!leftAt) shownAt = bounce->GetRect().left;
    RunFor(16);
    // The step has already run, so the time now is one tick past the loop's counter.
    if (!leftAt && first->IsLeaving()) leftAt = now + 16;
    if (!achievements->GetPopup(0)) {
      // Its windows are deleted at the next event: read them now.
      freedAt = now + 16;
      shownTime = first->GetShownTime();
      goneAt = bounce->GetRect().left;
      EXPECT_TRUE(first->SlotFreed());
    }
  }
  ASSERT_GT(shownTime, 0u);
  EXPECT_EQ(shownAt, 10) << "it had come in";
  // Leaving is noticed on a tick, so it may come up to, but not including, one 16 ms step after
  // the 6500 ms. The slot is freed within the same margin after another 500.
  EXPECT_GE(leftAt - shownTime, 6500u);
  EXPECT_LT(leftAt - shownTime, 6500u + 16);
  EXPECT_GE(freedAt - shownTime, 6500u + 500);
  EXPECT_LT(freedAt - shownTime, 6500u + 500 + 16);
  EXPECT_GE(goneAt, 800) << "off the screen's right edge";
  // One more step delivers the event at which the first pop-up's windows are deleted.
  RunFor(16);
  EXPECT_EQ(mModal->GetChildren().size(), 1u) << "only the second pop-up's windows stay";
  EXPECT_NE(achievements->GetPopup(1), nullptr);

  // The lowest free slot takes the next one.
  achievements->AwardAchievement(RAchievementManager::eRecipe20, true);
  // Slot 1 is still taken by the second pop-up, so this award has to reuse slot 0 at the top
  // instead of opening slot 2.
  ASSERT_NE(achievements->GetPopup(0), nullptr);
  EXPECT_EQ(achievements->GetPopup(0)->GetRect().top, 0);
  EXPECT_EQ(achievements->GetPopup(2), nullptr);
}

TEST_F(AchievementTest, ClosingTheScreenUnderAPopupFreesItsSlot) {
  RAchievementManager* achievements = Start();
  achievements->AwardAchievement(RAchievementManager::ePassedItalian, true);
  RunFor(32);
  TWindow* holder = achievements->GetPopup(0);
  ASSERT_NE(holder, nullptr);
  // Deletes the holder from outside, as closing its screen would. The manager must notice and
  // report the slot as empty, not hand out a pointer to a deleted window.
  mModal->OrphanChild(holder);
  delete holder;
  EXPECT_EQ(achievements->GetPopup(0), nullptr);
}

// A short block is read as the row of all twenty-one; values outside them are refused and announce nothing.
TEST_F(AchievementTest, ATamperedShortBlockIsReadAsAWholeRowAndOutsideValuesAreRefused) {
  // Five bytes of 1 stand for achievements 0 to 4; the sixteen that have no byte read as not
  // earned.
  RAchievementManager* achievements = Start(std::string("\x01\x01\x01\x01\x01", 5));
  EXPECT_TRUE(achievements->AchievementEarned(EAchievement(4)));
  EXPECT_FALSE(achievements->AchievementEarned(RAchievementManager::eNoCookMaster));
  achievements->AwardAchievement(RAchievementManager::eNoCookMaster, true);
  std::string row(RAchievementManager::kNumAchievements, '\0');
  // Replaces the first five bytes with five ones and keeps the length at 21: after an award the
  // whole row is written back, not the five bytes that were read.
  row.replace(0, 5, 5, '\x01');
  row[RAchievementManager::eNoCookMaster] = 1;
  EXPECT_EQ(Stored(), row);
  EXPECT_NE(achievements->GetPopup(0), nullptr);

  // -1 and 21 lie just outside the valid 0 to 20. The award passes false, so a missing pop-up
  // cannot be put down to the achievement having been earned before.
  for (int outside : {-1, 21}) {
    EXPECT_EQ(RAchievementManager::GetAchievementRoot(EAchievement(outside)), str()) << outside;
    EXPECT_FALSE(achievements->AchievementEarned(EAchievement(outside))) << outside;
    achievements->AwardAchievement(EAchievement(outside), false);
  }
  // Slot 0 still holds the eNoCookMaster pop-up, so a wrongly announced value would turn up in
  // slot 1.
  EXPECT_EQ(achievements->GetPopup(1), nullptr) << "nothing announced for them";
  EXPECT_EQ(Stored(), row);
}

TEST_F(AchievementTest, WithoutAPlayerNothingIsStoredButThePopupShows) {
  // Skips Start, so no player's bytes are stored or loaded. The award then has nowhere to be
  // recorded and still reads as not earned, while the pop-up does not depend on it.
  RAchievementManager* achievements = RAchievementManager::CreateAchievementManager();
  achievements->AwardAchievement(RAchievementManager::eAllDishesFiveStars, true);
  EXPECT_FALSE(achievements->AchievementEarned(RAchievementManager::eAllDishesFiveStars));
  EXPECT_NE(achievements->GetPopup(0), nullptr);
}

TEST_F(AchievementTest, AScriptThatMakesNoButtonLeavesAnEmptyHolderAndItsSlotFree) {
  // Replaces the script that SetUp wrote, before the award runs it. This one makes a window but no
  // RAchievementButton, so the slot is not taken although the window stays on the screen.
  WriteScript("scripts/achievement.lua", "MakeDialog { Window { name = \"half\", w = 10, h = 10 } }");
  RAchievementManager* achievements = Start();
  achievements->AwardAchievement(RAchievementManager::eRecipeAll, true);
  EXPECT_TRUE(achievements->AchievementEarned(RAchievementManager::eRecipeAll));
  EXPECT_EQ(achievements->GetPopup(0), nullptr);
  EXPECT_NE(Find("half"), nullptr);
}

// Three of the screen's buttons (the others missing), each with its tooltip; the second and third
// overlap.
const char* const kScreen = R"(
RAchievements { name = "achievements", x = 50, y = 20, w = 700, h = 560,
  RAchievementTooltipButton { name = "achievements_51", x = 10, y = 10, w = 80, h = 80, disabled = true },
  RAchievementTooltipButton { name = "achievements_510", x = 100, y = 10, w = 80, h = 80, disabled = true },
  RAchievementTooltipButton { name = "achievements_520", x = 150, y = 10, w = 80, h = 80, disabled = true },
  Window { name = "achievements_51_tooltip", x = 10, y = 100, w = 200, h = 60 },
  Window { name = "achievements_510_tooltip", x = 100, y = 100, w = 200, h = 60 },
  Window { name = "achievements_520_tooltip", x = 150, y = 100, w = 200, h = 60 },
}
)";

TEST_F(AchievementTest, TheScreenEnablesEarnedButtonsAndStartsWithEveryTooltipHidden) {
  // Comes before Build because the screen sets its buttons from the earned row as it is built. The
  // script disables all three, so an enabled button is the screen's own doing.
  Start(Earned({1, 7}));
  Build(kScreen);
  auto* screen = Get<RAchievements>("achievements");
  ASSERT_NE(screen, nullptr);
  // One entry per achievement, in enum order, with null where the script gives no button: 21
  // entries for three buttons.
  ASSERT_EQ(screen->mButtons.size(), 21u);
  EXPECT_TRUE(screen->mButtons[0]->IsDisabled());
  EXPECT_FALSE(screen->mButtons[1]->IsDisabled());
  EXPECT_TRUE(screen->mButtons[2]->IsDisabled());
  EXPECT_EQ(screen->mButtons[7], nullptr) << "earned, but the screen has no button for it";
  for (const char* tooltip :
       {"achievements_51_tooltip", "achievements_510_tooltip", "achievements_520_tooltip"})
    EXPECT_FALSE(Find(tooltip)->IsVisible()) << tooltip;
}

TEST_F(AchievementTest, OnlyTheTooltipOfTheButtonUnderThePointerShows) {
  Start();
  Build(kScreen);
  auto* screen = Get<RAchievements>("achievements");
  struct Case {
    TPoint point;
    const char* shown;  // null: none
  };
  // Points are relative to the achievements window. The second button spans 100 to 180 and the
  // third 150 to 230, with centres at 140 and 190. At x = 170 the distances are 30 and 20, so the
  // third wins; at x = 150 they are 10 and 40, so the second does. A button's left edge, 10,
  // belongs to it, and its right edge, 90, does not.
  for (const Case& c : {
           Case{TPoint(30, 30), "achievements_51_tooltip"},
           Case{TPoint(120, 50), "achievements_510_tooltip"},
           Case{TPoint(170, 50), "achievements_520_tooltip"},  // in both: nearer the third's centre
           Case{TPoint(150, 50), "achievements_510_tooltip"},  // in both: nearer the second's centre
           Case{TPoint(90, 10), nullptr},                      // the first's right edge is outside
           Case{TPoint(10, 10), "achievements_51_tooltip"},    // its top left corner inside
           Case{TPoint(400, 400), nullptr},
       }) {
    screen->OnMouseMove(c.point);
    for (const char* tooltip :
         {"achievements_51_tooltip", "achievements_510_tooltip", "achievements_520_tooltip"}) {
      // Checks all three tooltips for every point, so one left visible by an earlier point fails
      // here. A null expectation means that each must be hidden.
      EXPECT_EQ(Find(tooltip)->IsVisible(), c.shown && std::string(c.shown) == tooltip)
          << c.point.x << "," << c.point.y << " " << tooltip;
    }
  }
}

// Earned medals are buttons that hold the pointer while it is over them: the move that takes it off one
// reaches no other window, yet the tooltip follows the pointer at once.
TEST_F(AchievementTest, TheTooltipFollowsThePointerStraightFromOneEarnedMedalToAnotherAndOff) {
  // Earns the first two so that their buttons are enabled and take the pointer; the third stays
  // disabled.
  Start(Earned({0, 1}));
  Build(kScreen);
  const char* const tooltips[] = {"achievements_51_tooltip", "achievements_510_tooltip",
                                  "achievements_520_tooltip"};
  struct Case {
    int type;
    TPoint point;  // on the screen: the achievements window lies at 50,20
    const char* shown;
  };
  // Taking off the window's 50,20 turns 100,70 into 50,50, the centre of the first medal, and
  // 190,70 into 140,50, the centre of the second. The exit event repeats the second medal's point:
  // its tooltip must go because the pointer has left, even though the coordinates still lie on the
  // medal.
  for (const Case& c : {
           Case{TEvent::kEventMouseMove, TPoint(100, 70), "achievements_51_tooltip"},
           Case{TEvent::kEventMouseMove, TPoint(190, 70), "achievements_510_tooltip"},
           Case{TEvent::kEventMouseMove, TPoint(100, 70), "achievements_51_tooltip"},
           Case{TEvent::kEventMouseMove, TPoint(400, 400), nullptr},
           Case{TEvent::kEventMouseMove, TPoint(190, 70), "achievements_510_tooltip"},
           Case{TEvent::kEventMouseExited, TPoint(190, 70), nullptr},
       }) {
    // Goes through event dispatch instead of calling the screen directly, so the medal holding the
    // pointer gets the move first.
    Send(c.type, c.point.x, c.point.y);
    for (const char* tooltip : tooltips) {
      EXPECT_EQ(Find(tooltip)->IsVisible(), c.shown && std::string(c.shown) == tooltip)
          << c.type << " " << c.point.x << "," << c.point.y << " " << tooltip;
    }
  }
}

TEST_F(AchievementTest, TheGamesScreenHasAButtonAndATooltipForEveryAchievement) {
  // Achievement 20 is the last in the row, so this also shows that the end of the row reaches its
  // button.
  Start(Earned({20}));
  Run(ReadWholeFile(HM_SOURCE_DIR "/assets/scripts/looks.lua"));
  // Makes mModal the window that the script builds into; the PopWindow below has to match it.
  mScript->PushWindow(mModal);
  Run(ReadWholeFile(HM_SOURCE_DIR "/assets/scripts/achievements.lua"));
  mScript->PopWindow();
  auto* screen = Get<RAchievements>("achievements");
  ASSERT_NE(screen, nullptr);
  for (int a = 0; a < RAchievementManager::kNumAchievements; ++a) {
    const auto achievement = EAchievement(a);
    // The cast checks the type along with the presence: a plain button under the right name would
    // fail as well.
    ASSERT_NE(GetCast<RAchievementTooltipButton>(screen->mButtons[size_t(a)]), nullptr) << a;
    EXPECT_EQ(screen->mButtons[size_t(a)]->IsDisabled(), a != 20) << a;
    const str root = RAchievementManager::GetAchievementRoot(achievement);
    // Tooltip names come from the same root as the texts and icons, so a renamed root has to be
    // changed in the script too.
    EXPECT_NE(Find(str::getFormatted("achievements_%s_tooltip", root.c_str()).c_str()), nullptr) << a;
  }
}

}  // namespace
