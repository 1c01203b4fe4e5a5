/*
 * Cooks a gesture activity from recipe text, drags across it and checks how far the moving rules
 * shift the sprites they name. The pointer moves in three stages, and a tick runs after each one
 * before any sprite is read.
 */
#include <gtest/gtest.h>

#include "cookingfixture.h"
#include "game/activity/animrule.h"
#include "game/activity/animrulekinds.h"
#include "game/activity/gesture.h"
#include "sprite/animatedsprite.h"

namespace {

using AnimRuleCookingTest = CookingTest;

// The matrix keeps its translation in the third row, so (2, 0) is the sprite's x.
float SpriteX(const RAnimRule* rule) {
  return rule->mSprite->mDrawSpec.mMatrix(2, 0);
}

// The recipe file's rules on a gesture activity: the knife moves with the drag, at most "maxoffset"
// pixels (a negative limit holds it in place), and goes back to its place once the work is done.
TEST_F(AnimRuleCookingTest, AMoveRuleCarriesTheKnifeAlongTheDrag) {
  Cook(
      "<action type=\"gesture\"><id>1</id><gesture>eastwest</gesture><needed>100</needed>"
      "<maxgesture>100</maxgesture>"
      "<anim type=\"static\"><id>knife</id><xoff>10</xoff></anim>"
      "<anim type=\"moveanim\"><id>slide</id><moves>knife</moves><moves>nothing</moves>"
      "<maxoffset>40</maxoffset></anim>"
      "<anim type=\"static\"><id>spoon</id><xoff>20</xoff></anim>"
      "<anim type=\"moveanim\"><id>held</id><moves>spoon</moves><maxoffset>-5</maxoffset></anim>"
      "<anim type=\"moveanim\"><id>lost</id><moves>nothing</moves></anim></action>");
  auto* gesture = Placed<RGesture>(1);
  ASSERT_NE(gesture, nullptr);
  mPlay.Run(600);
  RAnimRule* knife = gesture->GetAnimRule("knife");
  auto* slide = dynamic_cast<RMoveAnim*>(gesture->GetAnimRule("slide"));
  ASSERT_TRUE(knife && slide);
  EXPECT_EQ(slide->mMoved, knife) << "a later name that matches nothing is skipped";
  EXPECT_EQ(dynamic_cast<RMoveAnim*>(gesture->GetAnimRule("lost"))->mMoved, nullptr);

  const TPoint centre = ActivityBot::Centre(gesture);
  mPlay.Press(centre);
  mPlay.Move(TPoint(centre.x + 30, centre.y));
  mPlay.Run(GamePlay::kTick);
  // A drag of 30 is within the limit of 40, so the knife is at 10 + 30 = 40.
  EXPECT_FLOAT_EQ(SpriteX(knife), 40);
  EXPECT_FLOAT_EQ(SpriteX(gesture->GetAnimRule("spoon")), 20);
  mPlay.Move(TPoint(centre.x + 70, centre.y));
  mPlay.Run(GamePlay::kTick);
  // A drag of 70 is cut to the limit: 10 + 40 = 50.
  EXPECT_FLOAT_EQ(SpriteX(knife), 50);
  // 100 reaches the needed amount while the button is still down, so the knife goes back before
  // the release.
  mPlay.Move(TPoint(centre.x + 100, centre.y));
  mPlay.Run(GamePlay::kTick);
  EXPECT_TRUE(gesture->IsWorkDone());
  EXPECT_FLOAT_EQ(SpriteX(knife), 10) << "back at rest once the work is done";
  mPlay.Release(TPoint(centre.x + 100, centre.y));
}

}  // namespace
