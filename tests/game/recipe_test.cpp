/*
 * Reads small recipe files and checks the activities, steps and animation rules that come out, the
 * refusal of recipes that cannot be finished, and the score and stars. Parsing tests build the
 * text with Document, and Read writes it to the sandbox and constructs the recipe from it; the
 * tests then find activities by id and compare their fields. Where a message matters, the reading
 * happens inside Logged, which hands back the log text. Score and star tests name a file that does
 * not exist, get an empty recipe and set its fields directly.
 */
#include "game/activity/recipe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/activity/animrule.h"
#include "game/activity/click.h"
#include "game/activity/complex.h"
#include "game/activity/cursor.h"
#include "game/activity/finaldish.h"
#include "game/activity/gesture.h"
#include "game/activity/simpleaction.h"
#include "game/activity/thermometer.h"
#include "game/level/activitybar.h"
#include "sprite/animatedsprite.h"
#include "support/gameplay.h"
#include "support/logged.h"

namespace {

// Recipe files written into the sandbox, read as the game reads them.
class RecipeTest : public testing::Test {
 protected:
  // A recipe file of the actions (and anything else) given, with a final dish after them.
  static std::string Document(const std::string& actions, const std::string& attributes = "name=\"a_b_7\"") {
    // A recipe needs exactly one final dish, so this adds it for each test. Its id 99 is therefore
    // taken, and actions passed in must not include a final dish of their own.
    return "<recipe " + attributes + ">" + actions +
           "<action type=\"finaldish\"><id>99</id></action></recipe>";
  }
  // The file has to be written before the constructor runs, because that is where it is read. The
  // recipe lives on the heap, so its address stays the same when returned; its activities point
  // back to it.
  std::unique_ptr<RRecipe> Read(const std::string& document, const char* file = "recipes/test.xml") {
    mPlay.WriteAsset(file, document);
    return std::make_unique<RRecipe>(file);
  }
  RActivity* First(RRecipe& recipe) { return recipe.mActivities.front(); }

  GamePlay mPlay;
};

TEST_F(RecipeTest, ActionTypesAreExactCoursesAnyCase) {
  auto recipe =
      Read(Document("<action type=\"click\"><id>1</id></action>"
                    "<action type=\"Click\"><id>2</id></action>"
                    "<action><id>3</id></action>"
                    "<action type=\"timed\"><id>4</id></action>"
                    "<action type=\"gesture\"><id>5</id></action>"
                    "<action type=\"complex\"><id>6</id></action>"
                    "<note type=\"click\"/>",
                    "name=\"recipe_name_12\" course=\"DESSERT\""));
  std::vector<unsigned> ids;
  std::vector<int> types;
  for (RActivity* activity : recipe->mActivities) {
    ids.push_back(activity->mId);
    types.push_back(activity->mType);
    EXPECT_EQ(activity->mRecipe, recipe.get());
  }
  // Id 2 is dropped because its type has a capital letter, id 3 because it has no type, and the
  // note because it is no action. The rest keep the order of the file, with the added final dish
  // last.
  EXPECT_EQ(ids, (std::vector<unsigned>{1, 4, 5, 6, 99}));
  // The third entry is the gesture action: with no gesture element it reports the click type, so
  // the cast below is what shows its class.
  EXPECT_EQ(types, (std::vector<int>{RActivity::eClick, RActivity::eTimed, RActivity::eClick,
                                     RActivity::eComplex, RActivity::eFinalDish}));
  EXPECT_NE(GetCast<RGesture>(recipe->GetActivity(5)), nullptr);
  EXPECT_EQ(recipe->mCourse, RRecipe::eDessert);
  EXPECT_EQ(recipe->mName, str("recipe_name_12"));
  // The third part of the name, 12, is the type.
  EXPECT_EQ(recipe->GetRecipeType(), 12);
  EXPECT_FALSE(recipe->mDone);
}

TEST_F(RecipeTest, Courses) {
  const struct {
    const char* word;
    RRecipe::ECourse course;
  } cases[] = {{"appetizer", RRecipe::eAppetizer}, {"Entree", RRecipe::eEntree},
               {"edessert", RRecipe::eDessert},    {"eENTREE", RRecipe::eEntree},
               {"main", RRecipe::eAppetizer},      {"", RRecipe::eAppetizer}};
  // An e in front of the course word is accepted, as in edessert, yet Entree has to match although
  // it begins with that letter itself. Unknown and empty words give the appetizer.
  for (const auto& c : cases) EXPECT_EQ(RRecipe::StringToCourse(c.word), c.course) << c.word;
}

TEST_F(RecipeTest, RecipeTypeIsTheThirdPartOfTheName) {
  const struct {
    const char* name;
    int type;
  } cases[] = {{"recipe_name_07", 7}, {"a_b_12", 12}, {"a_b_c_3", 0}, {"ab_5", 5}, {"42", 42}, {"", 0}};
  // A name with fewer than three parts uses its last one, so ab_5 gives 5 and 42 gives 42. In
  // a_b_c_3 the third part is c, which is no number and gives 0.
  for (const auto& c : cases) {
    // The constructor finds no file and leaves the recipe empty, so the name can be set by hand.
    RRecipe recipe("missing.xml");
    recipe.mName = c.name;
    EXPECT_EQ(recipe.GetRecipeType(), c.type) << c.name;
  }
}

TEST_F(RecipeTest, ActionElements) {
  auto recipe = Read(Document(
      "<action type=\"timed\"><id>4</id><name>act_bake</name><needed>3000</needed><target>1200</target>"
      "<requires>1</requires><requires>2</requires><boost>7</boost><maxgesture>50</maxgesture></action>"
      "<action type=\"click\"><id>1</id><needed>3</needed><target>5</target><boost>11</boost></action>"
      "<action type=\"click\"><id>2</id><boost>five</boost><needed>1</needed><needed>2</needed></action>"
      "<action type=\"gesture\"><id>3</id><gesture>WestEast</gesture><needed>80</needed>"
      "<maxgesture>90</maxgesture></action>"));
  auto* timed = dynamic_cast<RTimed*>(recipe->GetActivity(4));
  ASSERT_NE(timed, nullptr);
  EXPECT_EQ(timed->mNameLabel, str("act_bake"));
  EXPECT_EQ(timed->mNeeded, 3000u);
  EXPECT_EQ(timed->mTarget, 1200);
  EXPECT_EQ(timed->mRequirements, (std::list<unsigned>{1, 2}));
  // The element's value is kept in tens: 7 becomes 70, read here as the fraction 0.7.
  EXPECT_FLOAT_EQ(timed->GetThermoBoost(), 0.7f);
  // An unusable boost gives 0, which differs from leaving the element out: that gives the default
  // of 50, as the final dish shows below.
  EXPECT_EQ(recipe->GetActivity(1)->mBoost, 0u) << "11 is no boost";
  EXPECT_EQ(recipe->GetActivity(2)->mBoost, 0u) << "a word is no boost";
  EXPECT_EQ(recipe->GetActivity(2)->mNeeded, 2u) << "the later element counts";
  auto* gesture = GetCast<RGesture>(recipe->GetActivity(3));
  ASSERT_NE(gesture, nullptr);
  EXPECT_EQ(gesture->mType, RActivity::eWestEast);
  // The gesture's direction and limit must also reach its engine, not just the activity.
  EXPECT_EQ(gesture->mEngine->mMode, RActivity::eWestEast);
  EXPECT_EQ(gesture->mEngine->mMaxGesture, 90);
  EXPECT_EQ(recipe->GetActivity(99)->mBoost, 50u) << "no boost element";
  EXPECT_EQ(recipe->GetActivity(99)->mNeeded, 3000u);
}

TEST_F(RecipeTest, ExternFilesStandForTheirElementsAtAnyDepthButNeverAgain) {
  // A chain of two files: the label file supplies the name and includes the boost file, which
  // supplies boost 2, stored as 20, and needed 4.
  mPlay.WriteAsset("recipes/common/label.xml",
                   "<name>act_serve</name><extern>recipes/common/boost.xml</extern>");
  mPlay.WriteAsset("recipes/common/boost.xml", "<boost>2</boost><needed>4</needed>");
  mPlay.WriteAsset("recipes/common/loop.xml", "<needed>6</needed><extern>recipes/common/loop.xml</extern>");
  auto recipe =
      Read(Document("<action type=\"click\"><id>1</id><extern>recipes/common/label.xml</extern></action>"
                    "<action type=\"click\"><id>2</id><extern>recipes/missing.xml</extern>"
                    "<needed>1</needed></action>"));
  RActivity* labelled = recipe->GetActivity(1);
  EXPECT_EQ(labelled->mNameLabel, str("act_serve"));
  EXPECT_EQ(labelled->mBoost, 20u);
  EXPECT_EQ(labelled->mNeeded, 4u);
  EXPECT_EQ(recipe->GetActivity(2)->mNeeded, 1u) << "a missing extern file adds nothing";

  std::unique_ptr<RRecipe> looping;
  const std::string log = Logged([&] {
    // The recipe is saved under another path than the common file, so the loop is only that file
    // including itself.
    looping =
        Read(Document("<action type=\"click\"><id>1</id><extern>recipes/common/loop.xml</extern></action>"),
             "recipes/loop.xml");
  });
  // The elements read before the repeated include still count, so needed is 6; only the second
  // inclusion is skipped and logged.
  EXPECT_EQ(looping->GetActivity(1)->mNeeded, 6u);
  EXPECT_NE(log.find("recipes/common/loop.xml\" includes itself"), std::string::npos) << log;
}

TEST_F(RecipeTest, ExternFilesNestOnlySoDeep) {
  // Writes one file more than may nest. File i sets needed to i + 1 and includes file i + 1, so
  // the needed value tells how many files were read.
  for (unsigned i = 0; i <= RRecipe::kMaxExternDepth; ++i) {
    mPlay.WriteAsset("recipes/deep" + std::to_string(i) + ".xml",
                     "<needed>" + std::to_string(i + 1) + "</needed><extern>recipes/deep" +
                         std::to_string(i + 1) + ".xml</extern>");
  }
  std::unique_ptr<RRecipe> recipe;
  const std::string log = Logged([&] {
    recipe = Read(Document("<action type=\"click\"><id>1</id><extern>recipes/deep0.xml</extern></action>"));
  });
  // The limit is 8: deep0 to deep7 are read and the last of them sets 8. deep8, which would set 9,
  // is refused.
  EXPECT_EQ(recipe->GetActivity(1)->mNeeded, RRecipe::kMaxExternDepth);
  EXPECT_NE(log.find("nests deeper than 8 files"), std::string::npos) << log;
}

TEST_F(RecipeTest, RecipesThatCannotBeCookedToTheEndAreRefused) {
  // Two clicks that wait for each other never resolve, and neither does a click that waits for the
  // final dish. A readable document with another root element is reported like an unreadable one.
  const struct {
    const char* document;
    const char* message;
  } cases[] = {
      {"<recipe name=\"a_b_1\"/>", "it has no activity"},
      {"<recipe><action type=\"click\"><id>1</id></action></recipe>", "0 final dishes"},
      {"<recipe><action type=\"finaldish\"/><action type=\"finaldish\"/></recipe>", "2 final dishes"},
      {"<recipe><action type=\"click\"><id>1</id><requires>2</requires></action>"
       "<action type=\"click\"><id>2</id><requires>1</requires></action><action "
       "type=\"finaldish\"/></recipe>",
       "requirements of activity 1 never resolve"},
      {"<recipe><action type=\"click\"><id>1</id><requires>9</requires></action>"
       "<action type=\"finaldish\"><id>9</id></action></recipe>",
       "requirements of activity 1 never resolve"},
      {"<menu/>", "cannot be read or holds no recipe"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<RRecipe> recipe;
    const std::string log = Logged([&] { recipe = Read(c.document); });
    EXPECT_NE(log.find(c.message), std::string::npos) << c.document << "\n" << log;
    // A refused recipe is emptied altogether, even when some of its actions were read without
    // trouble.
    EXPECT_TRUE(recipe->mActivities.empty()) << c.document;
    EXPECT_TRUE(recipe->mDone) << "nothing to cook: the bar is free at once";
  }
  std::unique_ptr<RRecipe> missing;
  EXPECT_NE(Logged([&] { missing = std::make_unique<RRecipe>("recipes/none.xml"); }).find("recipes/none.xml"),
            std::string::npos);
  EXPECT_TRUE(missing->mDone);
}

TEST_F(RecipeTest, RequirementsInAnyOrderResolve) {
  const std::string log = Logged([&] {
    // Each action is listed before the one it waits for, so a single pass in file order could not
    // resolve them.
    auto recipe =
        Read(Document("<action type=\"click\"><id>3</id><requires>2</requires></action>"
                      "<action type=\"click\"><id>2</id><requires>1</requires></action>"
                      "<action type=\"click\"><id>1</id></action>"));
    // Three clicks and the final dish. A refused recipe would have none, and would have left a
    // message in the log.
    EXPECT_EQ(recipe->mActivities.size(), 4u);
  });
  EXPECT_EQ(log, "");
}

TEST_F(RecipeTest, SimpleActionsOfComplexActions) {
  // The first action has two steps with different kinds of progress; the second has a step element
  // too, but its type takes none.
  auto recipe = Read(Document(
      "<action type=\"complex\"><id>1</id><needed>6000</needed>"
      "<simple><type>click</type><progressa>20</progressa><progressb>40</progressb><needed>1</needed>"
      "<anim type=\"static\"><id>knife</id><progressa>0</progressa><progressb>50</progressb></anim>"
      "<autoenable>anims/knife</autoenable><autofinish>anims/knife</autofinish></simple>"
      "<simple><type>circleright</type><progressa>50</progressa><progressb>80</progressb><needed>18</needed>"
      "<maxgesture>3</maxgesture><anim type=\"static\"><id>pot</id></anim></simple></action>"
      "<action type=\"click\"><id>2</id><simple><type>click</type></simple></action>"));
  auto* complex = GetCast<RComplex>(recipe->GetActivity(1));
  ASSERT_NE(complex, nullptr);
  ASSERT_EQ(complex->mSimpleActions.size(), 2u);
  // The steps keep the order of the file, so the click is in front and the circle at the back.
  const RSimpleAction* click = complex->mSimpleActions.front();
  const RSimpleAction* circle = complex->mSimpleActions.back();
  EXPECT_EQ(click->mType, RActivity::eClick);
  EXPECT_EQ(click->mNeeded, 1u);
  EXPECT_EQ(click->mAutoEnable, (std::list<str>{"anims/knife"}));
  EXPECT_EQ(click->mAutoFinish, (std::list<str>{"anims/knife"}));
  ASSERT_EQ(click->mAnimRules.size(), 1u);
  // A click step's rule follows the activity across the step's window: 0-50 % of 20-40 % is 20-30 %.
  EXPECT_FLOAT_EQ(click->mAnimRules.front()->mProgressA, 20);
  // The step runs from 20 to 40 %, which is 20 points wide; half of that added to 20 is 30.
  EXPECT_FLOAT_EQ(click->mAnimRules.front()->mProgressB, 30);
  EXPECT_FALSE(click->mAnimRules.front()->mEnabled) << "steps' rules wait for their step";
  EXPECT_EQ(circle->mType, RActivity::eCircleRight);
  EXPECT_EQ(circle->mMaxGesture, 3);
  // The pot's rule gives no end, so it keeps the default of 100. Scaled into the step's window of
  // 50 to 80 % it would have been 80.
  EXPECT_FLOAT_EQ(circle->mAnimRules.front()->mProgressB, 100) << "a gesture step's rule follows its gesture";
  EXPECT_EQ(circle->mAnimRules.front()->mGestureType, RActivity::eCircleRight);
  // One rule from each step. They are listed in the activity as well as in their step, so a rule
  // must not be deleted through both lists.
  EXPECT_EQ(complex->mAnimRules.size(), 2u) << "the activity owns its steps' rules";
  EXPECT_EQ(recipe->GetActivity(2)->mAnimRules.size(), 0u) << "only complex actions have steps";
}

TEST_F(RecipeTest, AnimationRuleElements) {
  auto recipe = Read(Document(
      "<action type=\"click\"><id>1</id><needed>1</needed>"
      "<anim type=\"static\"><id>pan</id><xoff>-12</xoff><yoff>30</yoff><progressa>10</progressa>"
      "<progressb>90</progressb><qualitya>80</qualitya><startframe>3</startframe><endframe>0</endframe>"
      "<repeat>2</repeat><frame>PLAY</frame><sound file=\"audio/sfx/chop.ogg\" loop=\"1\" frame=\"3\" "
      "every=\"2\"/>"
      "</anim>"
      "<anim type=\"frameprogress\"><id>lid</id><on>pan</on><frame>++</frame><for>lid</for><for>nothing</for>"
      "<replaces>pan</replaces><replaces>nothing</replaces><enables>pan</enables><disables>pan</disables>"
      "<sound file=\"\" loop=\"yes\"/></anim>"
      "<anim type=\"continuous\"><frame>0</frame></anim><anim type=\"Static\"><id>lost</id></anim>"
      "<anim><id>lost</id></anim></action>"));
  RActivity* activity = recipe->GetActivity(1);
  // Of the five anim elements, the one typed Static with a capital and the one without a type are
  // dropped.
  ASSERT_EQ(activity->mAnimRules.size(), 3u) << "a type not in the table makes no rule";
  RAnimRule* pan = activity->GetAnimRule("pan");
  RAnimRule* lid = activity->GetAnimRule("lid");
  // This rule has no id and cannot be looked up by name, so it is taken by its place at the end.
  RAnimRule* third = activity->mAnimRules.back();
  ASSERT_TRUE(pan && lid);
  EXPECT_EQ(activity->GetAnimRule("lost"), nullptr);
  EXPECT_TRUE(pan->mEnabled && lid->mEnabled) << "an action's rules are enabled at once";
  EXPECT_EQ(pan->mActivity, activity);
  EXPECT_EQ(pan->mXOff, -12);
  EXPECT_EQ(pan->mYOff, 30);
  // The offset must also reach the sprite's matrix, where this element is the horizontal shift.
  EXPECT_FLOAT_EQ(pan->mSprite->mDrawSpec.mMatrix(2, 0), -12);
  EXPECT_FLOAT_EQ(pan->mProgressA, 10);
  EXPECT_FLOAT_EQ(pan->mProgressB, 90);
  EXPECT_FLOAT_EQ(pan->mQualityA, 80);
  // Only the lower quality bound was given, so the upper one keeps its default of 100.
  EXPECT_FLOAT_EQ(pan->mQualityB, 100);
  // Files count frames from 1 and the rule from 0, so 3 becomes 2. The sound's frame is shifted in
  // the same way.
  EXPECT_EQ(pan->mStartFrame, 2);
  EXPECT_EQ(pan->mEndFrame, 0) << "frame 0 counts as frame 1";
  EXPECT_EQ(pan->mRepeat, 2);
  EXPECT_EQ(pan->mFrame, -2) << "play, in any case";
  ASSERT_NE(pan->mSound, nullptr);
  EXPECT_EQ(pan->mSound->mFile, str("audio/sfx/chop.ogg"));
  EXPECT_TRUE(pan->mSound->mLoop);
  EXPECT_EQ(pan->mSound->mFrame, 2);
  EXPECT_FLOAT_EQ(pan->mSound->mEvery, 2);
  // Frame words are stored as negative numbers, ++ as -1 and play as -2, which keeps them apart
  // from real frames.
  EXPECT_EQ(lid->mFrame, -1);
  EXPECT_EQ(third->mFrame, 0);
  // Unknown names stay in this list as null, so code that walks it has to check each entry. The
  // list of replaced rules differs and leaves them out.
  EXPECT_EQ(lid->mFor, (std::list<RAnimRule*>{lid, nullptr}))
      << "a rule may drive itself; unknown names are null";
  ASSERT_EQ(lid->mReplaces.size(), 1u) << "only rules that exist are replaced";
  EXPECT_EQ(lid->mReplaces.front().first, pan);
  EXPECT_EQ(lid->mEnables, (std::list<RAnimRule*>{pan}));
  EXPECT_EQ(lid->mDisables, (std::list<RAnimRule*>{pan}));
  EXPECT_EQ(lid->mSprite->GetParent(), pan->mSprite.get()) << "on: under the named rule's sprite";
  EXPECT_EQ(lid->mSound->mFile, str("")) << "empty attributes keep the defaults";
  // The word yes does not turn looping on, while the 1 on the pan's sound does.
  EXPECT_FALSE(lid->mSound->mLoop);
  EXPECT_EQ(lid->mSound->mFrame, -1);
}

TEST_F(RecipeTest, ScoreIsTheMeanPlusTheBonusUnlessNothingScored) {
  RRecipe recipe("missing.xml");
  // With no scores there is no mean to take, and the result is 0 rather than a division by zero.
  EXPECT_EQ(recipe.GetScore(), 0);
  recipe.mScores = {0, 0};
  recipe.mBonus = 10;
  EXPECT_EQ(recipe.GetScore(), 0) << "all zero: no bonus";
  recipe.mScores = {80, 60};
  // The mean of 80 and 60 is 70, and the bonus of 10 makes it 80.
  EXPECT_FLOAT_EQ(recipe.GetScore(), 80);
}

TEST_F(RecipeTest, StarsFromTheScore) {
  const struct {
    float mean, bonus;
    bool perfect;
    unsigned stars;
  } cases[] = {
      {10, 0, true, 1},  {20, 0, true, 1},    {40, 0, true, 1},  {40.01f, 0, true, 2}, {60, 0, true, 2},
      {61, 0, true, 3},  {75, 0, true, 3},    {76, 0, true, 4},  {90, 0, true, 4},     {91, 0, true, 5},
      {99, 0, true, 5},  {99.5f, 0, true, 6}, {100, 0, true, 6}, {100, 0, false, 5},   {95, 10, true, 5},
      {90, 10, true, 5}, {100, 10, true, 6},  {101, 0, true, 5},
  };
  for (const auto& c : cases) {
    RRecipe recipe("missing.xml");
    recipe.mScores = {c.mean};
    recipe.mBonus = c.bonus;
    recipe.mPerfectAllowed = c.perfect;
    EXPECT_EQ(recipe.GetStars(), c.stars) << c.mean << " + " << c.bonus << (c.perfect ? "" : " not perfect");
  }
  RRecipe nan("missing.xml");
  // Comparisons with a NaN are false, so this fixes which result is left when none of the limits
  // can match.
  nan.mScores = {std::numeric_limits<float>::quiet_NaN()};
  EXPECT_EQ(nan.GetStars(), 5u) << "not a number";
}

TEST_F(RecipeTest, StarsTakeTheThermometersDecay) {
  RRecipe recipe("missing.xml");
  RActivityBar bar;
  auto* thermometer = new RThermometer;
  // The bar adopts the thermometer, so the test does not delete it.
  bar.AdoptChild(thermometer, false);
  bar.mThermometer = thermometer;
  // The recipe reaches the thermometer through its bar; the other star tests have no bar, and
  // their scores count in full.
  recipe.mBar = &bar;
  recipe.mScores = {80};
  thermometer->SetPos(0.25f);
  EXPECT_EQ(recipe.GetStars(), 1u) << "80 x 0.5 = 40";
  thermometer->SetPos(0.5f);
  // From the middle position on there is no loss here: 80 stays 80, above 75 and so four stars. At
  // 0.25 the halved score of 40 fell on the limit for one star.
  EXPECT_EQ(recipe.GetStars(), 4u);
}

}  // namespace
