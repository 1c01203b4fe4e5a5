/*
 * Checks where a bar puts its slots and itself, and how its activities leave, move up and give way
 * to the final dish. The layout test asks bare bars for positions; the others cook a recipe on bar
 * 0, click activities and let time run until the bar has reacted. Slot order, the activities'
 * target positions and the bar's own target must change together, since the bar slides out while
 * its activities shift within it.
 */
#include "game/level/activitybar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/activity/activity.h"
#include "game/activity/recipe.h"
#include "game/level/activitytutorial.h"
#include "game/level/tolvash.h"
#include "support/gameplay.h"

namespace {

TEST(ActivityBarLayoutTest, SlotsAndBarPlacesOfTheNormalAndTheMirroredBar) {
  RActivityBar normal, mirrored;
  normal.SetWindowSize(683, 200);
  mirrored.SetWindowSize(683, 200);
  mirrored.mMirrored = true;
  // In numbers, slot k stands at 163 * k on the normal bar and at 492 - 160 * k on the mirrored
  // one, so slot 0 is leftmost on the first and rightmost on the second.
  const int normalSlots[] = {0, 163, 326, 489}, mirroredSlots[] = {492, 332, 172, 12};
  for (unsigned k = 0; k < RActivityBar::kSlots; ++k) {
    EXPECT_EQ(normal.GetSlotPos(k).x, normalSlots[k]) << k;
    EXPECT_EQ(mirrored.GetSlotPos(k).x, mirroredSlots[k]) << k;
    EXPECT_EQ(mirrored.GetSlotPos(k).y, 41);
  }
  // n occupied slots: the bar slides out of view a slot's width for each missing one.
  const int normalPlaces[] = {-696, -489, -326, -163, 0}, mirroredPlaces[] = {819, 597, 437, 277, 117};
  // Runs up to kSlots itself, as 0 to 4 slots can be occupied. An empty bar goes farther than the
  // regular step: -696 instead of -652, and 819 instead of 757.
  for (unsigned n = 0; n <= RActivityBar::kSlots; ++n) {
    EXPECT_EQ(normal.GetOccupiedPos(n).x, normalPlaces[n]) << n;
    EXPECT_EQ(mirrored.GetOccupiedPos(n).x, mirroredPlaces[n]) << n;
  }
}

// Bar 0 cooks four clicks (ids 1 to 4) and the final dish, which waits for all of them.
class ActivityBarTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string actions;
    for (int id = 1; id <= 4; ++id)
      actions += "<action type=\"click\"><id>" + std::to_string(id) + "</id><needed>1</needed></action>";
    mPlay.WriteAsset("recipes/four.xml", "<recipe name=\"recipe_name_01\">" + actions +
                                             "<action type=\"finaldish\"><id>9</id></action></recipe>");
    mSandbox = std::make_unique<CookingSandbox>(mPlay, CookingSandbox::Course{{"recipes/four.xml"}});
    mPlay.Run(600);
  }
  RActivityBar* Bar() const { return mSandbox->Bar(0); }
  // The ids in the slots, 0 for an empty one.
  std::vector<unsigned> Slots() const {
    std::vector<unsigned> ids;
    for (const RActivity* activity : Bar()->mSlots) ids.push_back(activity ? activity->mId : 0);
    return ids;
  }
  RActivity* Placed(unsigned id) const { return mSandbox->Placed(0, id); }
  void Finish(unsigned id) { mBot.Click(Placed(id), 1); }

  // Declared first because mBot is built from it, and so destroyed last, after the sandbox that
  // was made with it.
  GamePlay mPlay;
  ActivityBot mBot{mPlay};
  std::unique_ptr<CookingSandbox> mSandbox;
};

TEST_F(ActivityBarTest, FinishedActivitiesLeaveAndTheRestPackTowardTheEdge) {
  EXPECT_EQ(Slots(), (std::vector<unsigned>{1, 2, 3, 4}));
  EXPECT_EQ(Bar()->mTargetPos.x, 0);
  Finish(1);
  Finish(3);
  mPlay.Run(1000);
  EXPECT_EQ(Slots(), (std::vector<unsigned>{2, 4, 0, 0})) << "in their old order, nothing ready to follow";
  EXPECT_EQ(Bar()->mTargetPos, Bar()->GetOccupiedPos(2));
  // Entry k of n goes to position k + 4 - n. Activity 2 is entry 0 of 2, so it gets position 2 at
  // x 326; with the bar at -326 it ends at 0 on the screen, and activity 4 at 489 - 326 = 163.
  EXPECT_EQ(Placed(2)->mTargetPos, Bar()->GetSlotPos(2)) << "next to the screen edge";
  EXPECT_EQ(Placed(4)->mTargetPos, Bar()->GetSlotPos(3));
  EXPECT_EQ(Bar()->mRecipe->mScores.size(), 2u);

  Finish(2);
  Finish(4);
  ASSERT_TRUE(mPlay.RunUntil([&] { return Placed(9); }, 2000));
  EXPECT_EQ(Slots(), (std::vector<unsigned>{9, 0, 0, 0})) << "the final dish once nothing else is left";
  EXPECT_EQ(Placed(9)->GetRect().left, Bar()->GetSlotPos(3).x) << "it appears where it stays on the bar";
  EXPECT_EQ(Bar()->mTargetPos, Bar()->GetOccupiedPos(1));
  // The final dish gets no input and finishes by itself; 20000 is the limit for that, not a fixed
  // wait.
  ASSERT_TRUE(mPlay.RunUntil([&] { return Bar()->SlotsClear(); }, 20000));
  mPlay.Run(GamePlay::kTick);
  EXPECT_EQ(Bar()->mTargetPos.x, -696) << "an empty bar slides out of view";
  EXPECT_TRUE(Bar()->mRecipe->mDone);
  EXPECT_NE(Bar()->mFrame, nullptr) << "the frame stays";
}

TEST_F(ActivityBarTest, WhileATutorialShowsOnlyItsActivityWorksAndStays) {
  auto tutorial = std::make_shared<RActivityTutorial>();
  tutorial->mOnRecipe = "recipe_name_01";
  tutorial->mOnId = 2;
  Bar()->mTutorial = tutorial;
  EXPECT_FALSE(Bar()->CanClickActivity(Placed(1)));
  EXPECT_TRUE(Bar()->CanClickActivity(Placed(2)));
  Finish(1);
  Finish(2);
  mPlay.Run(1000);
  EXPECT_FALSE(Placed(1)->mFinished) << "the click was refused";
  EXPECT_TRUE(Placed(2)->mFinished);
  EXPECT_EQ(Slots(), (std::vector<unsigned>{1, 2, 3, 4})) << "the tutorial's activity waits for its OK";
  Bar()->mTutorial.reset();
  // The tutorial was taken away directly, so the test itself asks the bar to look at its slots
  // again. Activity 2, finished long before, can now leave.
  Bar()->mNeedsCheck = true;
  mPlay.Run(1000);
  EXPECT_EQ(Slots(), (std::vector<unsigned>{1, 3, 4, 0}));
}

}  // namespace
