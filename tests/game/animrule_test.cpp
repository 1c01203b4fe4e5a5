/*
 * Drives animation rules one update at a time and checks what they do to their sprites, to other
 * rules and to the sounds playing. A test makes rules with Make, sets their fields by hand, then
 * calls Update with a progress and a quality and reads the result back through Sprite or
 * SoundsStarted. The rules ask the shared fake activity for the gesture, the drag and the open
 * step, and the fades read the platform timer, so both are set before the Update that should see
 * them. Rules keep state between updates, so the order of calls matters.
 */
#include "game/activity/animrule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/asset.h"
#include "game/activity/animrulehost.h"
#include "game/activity/animrulekinds.h"
#include "game/activity/rulesprite.h"
#include "sound/soundmanager.h"
#include "sprite/animatedsprite.h"
#include "support/filesandbox.h"
#include "support/soundfixtures.h"
#include "support/windowfixture.h"
#include "toolkit/sound/soundmanager.h"

namespace {

using Kind = RActivityType::EActivity;

// A sprite that only remembers what the rule did to it; the test says how many frames it has and
// whether its animation is playing.
class FakeSprite : public RRuleSprite {
 public:
  bool IsVisible() const override { return mVisible; }
  void SetVisible(bool visible) override { mVisible = visible; }
  int GetCurrentFrame() const override { return mFrame; }
  void SetCurrentFrame(int frame) override { mFrame = frame; }
  int GetNumFrames() const override { return mFrames; }
  bool HasFrames() const override { return mHasFrames; }
  void SetAlpha(float alpha) override { mAlpha = alpha; }
  void SetX(float x) override { mX = x; }
  void SetY(float y) override { mY = y; }
  // Nothing in the fake ends an animation once it is started: a test clears mPlaying to say that
  // it has run out.
  void Play(const str& function) override {
    mPlayed.push_back(function.c_str());
    mPlaying = true;
  }
  bool IsDone() const override { return !mPlaying; }
  bool IsPlaying() const override { return mPlaying; }

  bool mVisible = false;
  int mFrame = 0;
  int mFrames = 8;
  bool mHasFrames = true;
  float mAlpha = 1;
  float mX = 0, mY = 0;
  std::vector<std::string> mPlayed;
  bool mPlaying = false;
};

// The activity as its rules see it, set by hand.
class FakeActivity : public RAnimRuleHost {
 public:
  Kind GetActivityKind() const override { return mKind; }
  // The position is written even when the answer is false, so a rule has to go by the return
  // value.
  bool GetDragPosition(int& position) const override {
    position = mPosition;
    return mHasEngine;
  }
  bool IsWorkDone() const override { return mDone; }
  bool GetOpenStepFraction(float& fraction) const override {
    fraction = mStepFraction;
    return mStepOpen;
  }
  RAnimRule* GetAnimRule(const str& name) const override {
    auto found = mRules.find(name.c_str());
    return found == mRules.end() ? nullptr : found->second;
  }

  Kind mKind = RActivityType::eClick;
  bool mHasEngine = false;
  int mPosition = 0;
  bool mDone = false;
  bool mStepOpen = false;
  float mStepFraction = 0;
  // Borrowed pointers: the fixture's vector owns the rules. A later rule of the same id takes over
  // the entry here, while the earlier one stays alive in the vector.
  std::map<std::string, RAnimRule*> mRules;
};

// Rules on fake sprites of a fake activity, the platform timer driven by hand, and the game's sound
// manager on a mixer without a device, so every sound a rule starts is counted among the playing ones.
class AnimRuleTest : public WindowFixture {
 protected:
  void SetUp() override {
    // A tenth of a second of tone, 4410 samples at 44100 Hz. The file is written and rescanned
    // before the engine and the sound manager start.
    mSandbox.Write("assets/audio/chop.ogg", EncodeOggVorbis(SineTone(4410, 1, 44100, 441), 1, 44100));
    mSandbox.Rescan();
    ASSERT_TRUE(mEngine.GetOutput().OpenWithoutDevice(44100));
    ASSERT_TRUE(mEngine.Init());
    mSounds = VSoundManager::CreateSoundManager();
  }
  void TearDown() override {
    // The rules go first: a looping sound rule may still hold its instance, which is then let go
    // while the sound manager exists.
    mRules.clear();
    VSoundManager::DeleteSoundManager();
  }

  // An enabled rule of that kind, named `id`, on a sprite of that many frames.
  template <class Rule = RAnimRule>
  Rule* Make(const std::string& id, int frames = 8) {
    auto sprite = std::make_unique<FakeSprite>();
    // Set while the sprite is still at hand; after the move below the rule owns it and Sprite() is
    // the way back to it.
    sprite->mFrames = frames;
    auto rule = std::make_unique<Rule>(std::move(sprite));
    rule->mId = id.c_str();
    rule->mActivity = &mActivity;
    // The activity is set before this call. Enabling also starts the clock of an RDropFade, so the
    // timer's value at this moment counts.
    rule->Enable(true);
    Rule* made = rule.get();
    mActivity.mRules[id] = made;
    mRules.push_back(std::move(rule));
    return made;
  }
  // The cast holds because Make gives its rules a FakeSprite; a rule from RAnimRule::Create must
  // not be passed here.
  static FakeSprite& Sprite(const RAnimRule* rule) { return static_cast<FakeSprite&>(rule->GetPicture()); }
  // For both frame and every, -1 means not given. Frames count from 0.
  static void GiveSound(RAnimRule* rule, int frame, float every, bool loop = false) {
    rule->mSound = std::make_unique<RSoundRule>();
    rule->mSound->mFile = "audio/chop.ogg";
    rule->mSound->mFrame = frame;
    rule->mSound->mEvery = every;
    rule->mSound->mLoop = loop;
  }
  size_t SoundsStarted() const { return mSounds->GetPlaying().size(); }

  FileSandbox mSandbox;
  TAssetManager mAssets;
  TSoundManager mEngine;
  VSoundManager* mSounds = nullptr;
  FakeActivity mActivity;
  std::vector<std::unique_ptr<RAnimRule>> mRules;
};

TEST_F(AnimRuleTest, CalculateFrameRunsTheRangeRepeatTimesAcrossTheWindow) {
  struct Case {
    int start, end, repeat;
    float fraction;
    unsigned frame;
  };
  // The range 2..5 has 4 frames, so 0.5 gives 2 + 4 * 0.5 = 4. Twice over it has 8 steps: 0.4
  // gives step 3, frame 5, and 0.5 gives step 4, which wraps to frame 2. A fraction of 0 or less
  // gives frame 0, not the start frame, and one above 1 stays on the end. A start of -1 counts as
  // 0: 8 * 0.3 is 2.4, frame 2. The huge repeat reaches about 2.8 billion steps, more than a
  // signed 32-bit int holds.
  const Case cases[] = {
      {2, 5, 1, 0.5f, 4},          {2, 5, 1, 1.0f, 5}, {2, 5, 1, 0.0f, 0}, {2, 5, 1, -0.5f, 0},
      {2, 5, 1, 7.0f, 5},          {2, 5, 2, 0.5f, 2}, {2, 5, 2, 0.4f, 5}, {-1, 7, 1, 0.3f, 2},
      {5, 2, 1, 0.5f, 5},           // an end before the start is a range of one frame
      {2, 5, 0, 0.5f, 2},           // no repeat stays on the start frame
      {0, 3, 1000000000, 0.7f, 0},  // a huge repeat count is taken modulo the range
      {2, 5, 1, std::nanf(""), 5},  // a window of no length
  };
  RAnimRule* rule = Make("r");
  for (const Case& c : cases) {
    rule->mStartFrame = c.start;
    rule->mEndFrame = c.end;
    rule->mRepeat = c.repeat;
    EXPECT_EQ(rule->CalculateFrame(c.fraction), c.frame)
        << c.start << ".." << c.end << " x" << c.repeat << " at " << c.fraction;
  }
}

TEST_F(AnimRuleTest, ShowsOnlyInsideBothWindowsWhileEnabledAndStartsOnItsFrame) {
  RAnimRule* rule = Make("r");
  rule->mQualityA = 80;
  rule->mProgressA = 10;
  rule->mFrame = 3;
  struct Step {
    float progress, quality;
    bool enabled, shown;
  };
  // Both windows include their ends: quality 80 is in and 79 is out, and 100 is still in for both
  // values. The last step is inside both windows, so there the switch alone hides the sprite.
  const Step steps[] = {{50, 79, true, false},
                        {50, 80, true, true},
                        {9, 90, true, false},
                        {100, 100, true, true},
                        {50, 90, false, false}};
  for (const Step& step : steps) {
    rule->Enable(step.enabled);
    rule->Update(step.progress, step.quality);
    EXPECT_EQ(Sprite(rule).mVisible, step.shown) << step.progress << "/" << step.quality;
  }
  EXPECT_EQ(Sprite(rule).mFrame, 3);
  RAnimRule* beyond = Make("beyond", 4);
  beyond->mFrame = -1;  // "++" as a frame of its own is the last one
  beyond->Update(50, 50);
  EXPECT_EQ(Sprite(beyond).mFrame, 3);
}

TEST_F(AnimRuleTest, FirstStartDisablesEnablesAndReplacesOnceSkippingMissingNames) {
  RAnimRule* lid = Make("lid");
  RAnimRule* steam = Make("steam");
  steam->Enable(false);
  Sprite(steam).mAlpha = 0.2f;
  RAnimRule* pot = Make("pot");
  RAnimRule* pan = Make("pan");
  // A null entry stands for a name that matched no rule; the lists keep it and the update has to
  // step over it.
  pan->mDisables = {nullptr, lid};
  pan->mEnables = {steam, nullptr};
  pan->mReplaces = {{nullptr, false}, {pot, false}};
  pan->mProgressA = 50;

  // Progress 60 is inside the window that opens at 50, so this is the first start. It switches lid
  // and pot off and steam on, and enabling steam also brings its alpha back from 0.2 to 1.
  pan->Update(60, 50);
  EXPECT_FALSE(lid->mEnabled);
  EXPECT_TRUE(steam->mEnabled);
  EXPECT_FLOAT_EQ(Sprite(steam).mAlpha, 1);
  EXPECT_FALSE(pot->mEnabled);
  pot->Update(60, 50);
  EXPECT_FALSE(Sprite(pot).mVisible) << "a replaced rule hides at its next update";

  // Leaving gives back what was replaced, so pot is enabled again.
  pan->Update(40, 50);  // leaves its window
  EXPECT_TRUE(pot->mEnabled);
  // Lid is switched on by hand, so that a second round of disabling would show up below.
  lid->Enable(true);
  pan->Update(70, 50);  // back in: the first start is over
  EXPECT_TRUE(pot->mEnabled);
  EXPECT_TRUE(lid->mEnabled);
  pan->Enable(false);  // disabled counts as leaving too
  // Pot is switched off by hand, so that a second giving back would show up as pot enabled again.
  pot->Enable(false);
  pan->Update(70, 50);
  EXPECT_FALSE(pot->mEnabled) << "nothing is replaced any more";
}

TEST_F(AnimRuleTest, SoundPlaysOnceOnEachArrivalAtItsFrames) {
  struct Case {
    const char* name;
    int frame;
    float every;
    std::vector<int> plays;
  };
  // With both values the sounds start at frame and go on in steps of every: 2, 4, 6. Without a
  // frame the steps count from 0, and a step shorter than one frame counts as none, which leaves
  // the single frame 2.
  const Case cases[] = {
      {"no frame, no repeat", -1, -1, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"frame 4 of the file", 3, -1, {3}},
      {"frame 3 every 2", 2, 2, {2, 4, 6}},
      {"every without frame", -1, 3, {0, 3, 6}},
      {"every below one frame", 2, 0.5f, {2}},
  };
  for (const Case& c : cases) {
    RAnimRule* rule = Make(c.name);
    GiveSound(rule, c.frame, c.every);
    // This update finds the sprite on frame 0 already, yet it does not use up the arrival there:
    // frame 0 still sounds in the loop below.
    rule->Update(0, 50);  // no progress yet: silent
    std::vector<int> plays;
    for (int frame = 0; frame < 8; ++frame) {
      Sprite(rule).mFrame = frame;
      // The second update sees the same frame and must stay silent, since it is the arrival that
      // sounds. A sound repeated there would put the frame into plays twice.
      for (int again = 0; again < 2; ++again) {
        const size_t before = SoundsStarted();
        rule->Update(10, 50);
        if (SoundsStarted() > before) plays.push_back(frame);
      }
    }
    EXPECT_EQ(plays, c.plays) << c.name;
  }
}

TEST_F(AnimRuleTest, LoopingSoundKeepsOneInstanceAndFadesWhenTheRuleLeaves) {
  RAnimRule* rule = Make("simmer");
  GiveSound(rule, -1, -1, true);
  // Without the loop flag these three arrivals would start three sounds.
  for (int frame = 0; frame < 3; ++frame) {
    Sprite(rule).mFrame = frame;
    rule->Update(10, 50);
  }
  EXPECT_EQ(SoundsStarted(), 1u);
  ASSERT_TRUE(rule->mSound->mInstance);
  rule->Update(10, 50);
  // Moving the window's start to 20 puts progress 10 outside it. The rule then drops its instance,
  // but the fading sound is still counted as playing, hence the 1 at the end.
  rule->mProgressA = 20;
  rule->Update(10, 50);
  EXPECT_FALSE(rule->mSound->mInstance);
  RAnimRule* silent = Make("silent");
  GiveSound(silent, -1, -1);
  silent->mSound->mFile = "";
  Sprite(silent).mFrame = 1;
  silent->Update(10, 50);
  EXPECT_EQ(SoundsStarted(), 1u);
}

TEST_F(AnimRuleTest, FrameProgressFollowsTheWindow) {
  RAnimRule* knife = Make<RFrameProgress>("knife");
  knife->mProgressA = 20;
  knife->mProgressB = 60;
  knife->mEndFrame = 7;
  // The window 20..60 is spread over frames 0..7: progress 40 is half of it and gives 8 * 0.5 = 4,
  // and 59 gives 8 * 0.975 = 7.8, cut down to 7. Past the window the frame stays at 7.
  const std::pair<float, int> steps[] = {{40, 4}, {20, 0}, {59, 7}, {60, 7}, {70, 7}};
  for (auto [progress, frame] : steps) {
    knife->Update(progress, 50);
    EXPECT_EQ(Sprite(knife).mFrame, frame) << progress;
  }
}

TEST_F(AnimRuleTest, ProgressGestureFollowsTheDragUnlimited) {
  struct Case {
    Kind kind;
    float x, y;
  };
  // The drag of 70 is added to the rest position (10, 20) or taken from it, on one axis:
  // eNorthSouth gives y = 20 - 70 = -50, eEastWest gives x = 10 + 70 = 80. A circle leaves the
  // sprite at rest.
  const Case cases[] = {{RActivityType::eNorthSouth, 10, -50},
                        {RActivityType::eSouthNorth, 10, 90},
                        {RActivityType::eEastWest, 80, 20},
                        {RActivityType::eWestEast, -60, 20},
                        {RActivityType::eCircleLeft, 10, 20}};
  mActivity.mHasEngine = true;
  mActivity.mPosition = 70;
  for (const Case& c : cases) {
    mActivity.mKind = c.kind;
    RAnimRule* spoon = Make<RProgressGesture>("spoon");
    spoon->mXOff = 10;
    spoon->mYOff = 20;
    // Needed after the offsets are set, so that the axis the gesture leaves alone reads as its
    // rest value.
    spoon->PutAtRest();
    spoon->mProgressA = 50;  // out of its window it moves all the same
    spoon->Update(0, 50);
    EXPECT_EQ(Sprite(spoon).mX, c.x) << c.kind;
    EXPECT_EQ(Sprite(spoon).mY, c.y) << c.kind;
  }
  mActivity.mHasEngine = false;
  RAnimRule* still = Make<RProgressGesture>("still");
  still->Update(50, 50);
  EXPECT_EQ(Sprite(still).mY, 0);
}

TEST_F(AnimRuleTest, MoveAnimMovesTheOtherSpriteWithinItsLimitAndPutsItBackOnce) {
  RAnimRule* carrot = Make("carrot");
  carrot->mXOff = 100;
  carrot->mYOff = 30;
  auto* slide = Make<RMoveAnim>("slide");
  slide->mMoved = carrot;
  slide->mMaxOffset = 40;
  mActivity.mKind = RActivityType::eEastWest;
  mActivity.mHasEngine = true;
  mActivity.mPosition = 70;
  // The drag of 70 is cut to mMaxOffset, so x is 100 + 40 = 140; the drag of 25 below is under the
  // limit and counts in full.
  slide->Update(10, 50);
  EXPECT_EQ(Sprite(carrot).mX, 140);
  mActivity.mPosition = 25;
  slide->Update(10, 50);
  EXPECT_EQ(Sprite(carrot).mX, 125);
  // Finished work sends the moved sprite back to its own rule's mXOff and mYOff, whatever the drag
  // says.
  mActivity.mDone = true;
  slide->Update(10, 50);
  EXPECT_EQ(Sprite(carrot).mX, 100);
  EXPECT_EQ(Sprite(carrot).mY, 30);
  // A value no rule would set: if the next update put the sprite back again, x would be 100.
  Sprite(carrot).mX = 5;
  slide->Update(10, 50);
  EXPECT_EQ(Sprite(carrot).mX, 5) << "put back only once";

  mActivity.mDone = false;
  mActivity.mKind = RActivityType::eNorthSouth;
  mActivity.mPosition = 70;
  auto* lift = Make<RMoveAnim>("lift");
  lift->mMoved = carrot;
  // With mMaxOffset left alone the whole drag counts: y = 30 - 70 = -40.
  lift->Update(10, 50);
  EXPECT_EQ(Sprite(carrot).mY, -40) << "no limit";
  // The way back happens inside Enable itself; no further update is needed.
  lift->Enable(false);
  EXPECT_EQ(Sprite(carrot).mY, 30) << "switched off: back to rest";
}

TEST_F(AnimRuleTest, ProgressOtherFramesTheEnabledVisibleForRules) {
  RAnimRule* dough = Make("dough", 5);
  RAnimRule* hidden = Make("hidden", 5);
  RAnimRule* off = Make("off", 5);
  // The target rules are never updated here, so their visibility is set by hand. Hidden fails the
  // visible test and off the enabled one; both must keep frame 0.
  Sprite(dough).mVisible = true;
  Sprite(off).mVisible = true;
  off->Enable(false);
  RAnimRule* roll = Make<RProgressOther>("roll", 1);
  roll->mFor = {nullptr, dough, hidden, off};
  // Roll has one frame itself, so the range comes from dough's 5 frames: 5 * 0.5 = 2.5, cut down
  // to 2.
  roll->Update(50, 50);
  EXPECT_EQ(Sprite(dough).mFrame, 2) << "without an end frame, over the other rule's frames";
  EXPECT_EQ(Sprite(hidden).mFrame, 0);
  EXPECT_EQ(Sprite(off).mFrame, 0);
  // The range is now 0..9, and full progress asks for frame 9, which dough does not have.
  roll->mEndFrame = 9;
  roll->Update(100, 50);
  EXPECT_EQ(Sprite(dough).mFrame, 4) << "this rule's range, limited to the other's last frame";
}

TEST_F(AnimRuleTest, SetFrameAnimActsOnceWhenFirstInPlay) {
  RAnimRule* egg = Make("egg");
  RAnimRule* shell = Make("shell");
  Sprite(egg).mFrame = 2;
  auto* crack = Make<RSetFrameAnim>("crack");
  // For this kind -1 means one frame on, not the last frame as in a plain rule: egg goes from 2 to
  // 3, and the update at 50 does not move it again.
  crack->mFrame = -1;
  crack->mFor = {egg, nullptr};
  crack->mProgressA = 30;
  crack->Update(10, 50);
  EXPECT_EQ(Sprite(egg).mFrame, 2);
  crack->Update(40, 50);
  crack->Update(50, 50);
  EXPECT_EQ(Sprite(egg).mFrame, 3);

  auto* play = Make<RSetFrameAnim>("play");
  // -2 plays the target's animation instead of setting a frame; the second update must not start
  // it again.
  play->mFrame = -2;
  play->mFor = {shell};
  play->Update(50, 50);
  play->Update(50, 50);
  EXPECT_EQ(Sprite(shell).mPlayed, std::vector<std::string>{"DoAnim"});

  auto* set = Make<RSetFrameAnim>("set");
  // Frame 20 is beyond shell's 8 frames, so its last one, 7, is set.
  set->mFrame = 20;
  set->mFor = {shell};
  set->Update(50, 50);
  EXPECT_EQ(Sprite(shell).mFrame, 7);
}

TEST_F(AnimRuleTest, WithSimpleShowsWhileTheOpenStepIsInTheWindow) {
  auto* whisk = Make<RWithSimple>("whisk");
  whisk->mProgressA = 25;
  whisk->mProgressB = 75;
  whisk->mEndFrame = 3;
  struct Step {
    bool open;
    float fraction;
    bool shown;
    int frame;
  };
  // The step's fraction is held against the window as a percentage: 0.1 is 10 and lies before 25,
  // while 0.75 is exactly the end and still counts. Outside the window the sprite hides but keeps
  // its last frame, so frame 2 stands through the third row.
  const Step steps[] = {{false, 0.5f, false, 0},
                        {true, 0.5f, true, 2},
                        {true, 0.1f, false, 2},
                        {true, 0.75f, true, 3},
                        {true, 1.5f, false, 3}};
  for (const Step& step : steps) {
    mActivity.mStepOpen = step.open;
    mActivity.mStepFraction = step.fraction;
    // The progress passed in is 0, outside 25..75, which shows that this kind goes by the open
    // step instead.
    whisk->Update(0, 50);
    EXPECT_EQ(Sprite(whisk).mVisible, step.shown) << step.fraction;
    EXPECT_EQ(Sprite(whisk).mFrame, step.frame) << step.fraction;
  }
}

TEST_F(AnimRuleTest, ContinuousPlaysAgainWheneverItsAnimationStops) {
  auto* boil = Make<RContinuous>("boil");
  boil->Update(50, 50);
  // The animation started by the first update is still playing, so this one must not restart it.
  boil->Update(50, 50);
  EXPECT_EQ(Sprite(boil).mPlayed.size(), 1u);
  Sprite(boil).mPlaying = false;
  boil->Update(50, 50);
  EXPECT_EQ(Sprite(boil).mPlayed.size(), 2u);
  auto* bare = Make<RContinuous>("bare");
  // A sprite without frames has nothing to play, so Play is never called on it.
  Sprite(bare).mHasFrames = false;
  bare->Update(50, 50);
  EXPECT_TRUE(Sprite(bare).mPlayed.empty());
}

TEST_F(AnimRuleTest, MouseStateStepsPerPressAndReleaseAndSoundsOnThePress) {
  auto* tap = Make<RMouseState>("tap", 3);
  GiveSound(tap, -1, -1);
  tap->Update(50, 50);
  EXPECT_EQ(SoundsStarted(), 0u) << "the sound belongs to the press";
  // With 3 frames the presses and releases step 0, 1, 2 and back to 0. The two presses make the
  // two sounds; the release between them adds none.
  tap->MouseDown();
  EXPECT_EQ(Sprite(tap).mFrame, 1);
  tap->MouseUp();
  EXPECT_EQ(Sprite(tap).mFrame, 2);
  tap->MouseDown();
  EXPECT_EQ(Sprite(tap).mFrame, 0);
  EXPECT_EQ(SoundsStarted(), 2u);
}

TEST_F(AnimRuleTest, AlphaProgressFadesItsSpritesAndSoundsEveryStep) {
  RAnimRule* sauce = Make("sauce");
  auto* pour = Make<RAlphaProgress>("pour");
  pour->mFor = {sauce, nullptr};
  GiveSound(pour, -1, 25);
  std::vector<int> plays;
  // Steps of 5 land exactly on the multiples of 25, which shows that reaching one is not enough:
  // its sound comes with the following update. That is why 100 needs one more update below.
  for (int progress = 0; progress <= 100; progress += 5) {
    const size_t before = SoundsStarted();
    pour->Update(float(progress), 50);
    if (SoundsStarted() > before) plays.push_back(progress);
  }
  EXPECT_EQ(plays, (std::vector<int>{30, 55, 80})) << "at the update after 25, 50 and 75";
  pour->Update(100, 50);
  EXPECT_EQ(SoundsStarted(), 4u) << "and after 100";
  EXPECT_FLOAT_EQ(Sprite(pour).mAlpha, 1);
  // Alpha follows progress downwards too, and the rules in mFor get the same value as the rule's
  // own sprite: 40 of 100 is 0.4.
  pour->Update(40, 50);
  EXPECT_FLOAT_EQ(Sprite(sauce).mAlpha, 0.4f);
}

TEST_F(AnimRuleTest, DropFadeShowsThenFadesThenSwitchesItselfOff) {
  auto* drop = Make<RDropFade>("drop");  // enabled at time 0
  // Full alpha lasts 750 ms, then the fade takes 1500 ms: at 1500 ms half of it is over, and at
  // 2249 ms one millisecond is left.
  const std::pair<uint32_t, float> steps[] = {{0, 1}, {750, 1}, {1500, 0.5f}, {2249, 1 - 1499.0f / 1500}};
  for (auto [time, alpha] : steps) {
    mTime.Set(time);
    drop->Update(50, 50);
    EXPECT_TRUE(drop->mEnabled) << time;
    EXPECT_FLOAT_EQ(Sprite(drop).mAlpha, alpha) << time;
  }
  // 750 + 1500 = 2250 ms ends the fade. The rule switches itself off in this update, and the
  // following one hides the sprite.
  mTime.Set(2250);
  drop->Update(50, 50);
  EXPECT_FALSE(drop->mEnabled);
  drop->Update(50, 50);
  EXPECT_FALSE(Sprite(drop).mVisible);
  drop->Enable(true);  // its clock has run out for good
  drop->Update(50, 50);
  EXPECT_FALSE(drop->mEnabled);

  auto* framed = Make<RDropFade>("framed", 4);
  framed->mFrame = 9;
  // Make has already enabled the rule once, before mFrame was set. The frame is chosen on
  // enabling, so it takes this second call.
  framed->Enable(true);
  EXPECT_EQ(Sprite(framed).mFrame, 4) << "the frame before mFrame, at most the frame count";
}

TEST_F(AnimRuleTest, PlayFadePlaysOnceThenFadesEvenOutOfItsWindow) {
  auto* splash = Make<RPlayFade>("splash");
  splash->mProgressB = 50;
  splash->Update(40, 50);
  EXPECT_EQ(Sprite(splash).mPlayed, std::vector<std::string>{"DoAnim"});
  splash->Update(60, 50);
  EXPECT_TRUE(Sprite(splash).mVisible) << "plays on out of its window";
  mTime.Set(1000);
  // The fade is timed from the update that first finds the animation stopped, at 1000 ms, not from
  // the start of the animation. At 1750 ms 750 of its 1500 ms are over, so alpha is 0.5.
  Sprite(splash).mPlaying = false;
  splash->Update(60, 50);  // the fade starts now
  mTime.Set(1750);
  splash->Update(60, 50);
  EXPECT_FLOAT_EQ(Sprite(splash).mAlpha, 0.5f);
  EXPECT_TRUE(Sprite(splash).mVisible);
  // At 1000 + 1500 ms the rule hides its sprite and switches itself off in one update, although
  // progress 40 is inside the window again. It does not play a second time.
  mTime.Set(2500);
  splash->Update(40, 50);
  EXPECT_FALSE(Sprite(splash).mVisible);
  EXPECT_FALSE(splash->mEnabled);
  EXPECT_EQ(Sprite(splash).mPlayed.size(), 1u);

  auto* stays = Make<RPlayFade>("stays");
  // With mNoFade the sprite stays after its animation has stopped, however much time goes by.
  stays->mNoFade = true;
  stays->Update(40, 50);
  Sprite(stays).mPlaying = false;
  mTime.Set(9000);
  stays->Update(40, 50);
  EXPECT_TRUE(Sprite(stays).mVisible);
  EXPECT_TRUE(stays->mEnabled);
}

// The pointer Create returns is dereferenced so that typeid reports the kind actually built, not
// the base class; a word wired to the wrong kind fails here.
TEST_F(AnimRuleTest, EveryTypeWordMakesItsKind) {
  EXPECT_EQ(typeid(*RAnimRule::Create("static")), typeid(RAnimRule));
  EXPECT_EQ(typeid(*RAnimRule::Create("mousestate")), typeid(RMouseState));
  EXPECT_EQ(typeid(*RAnimRule::Create("frameprogress")), typeid(RFrameProgress));
  EXPECT_EQ(typeid(*RAnimRule::Create("progressgesture")), typeid(RProgressGesture));
  EXPECT_EQ(typeid(*RAnimRule::Create("continuous")), typeid(RContinuous));
  EXPECT_EQ(typeid(*RAnimRule::Create("dropfade")), typeid(RDropFade));
  EXPECT_EQ(typeid(*RAnimRule::Create("playfade")), typeid(RPlayFade));
  EXPECT_EQ(typeid(*RAnimRule::Create("withsimple")), typeid(RWithSimple));
  EXPECT_EQ(typeid(*RAnimRule::Create("moveanim")), typeid(RMoveAnim));
  EXPECT_EQ(typeid(*RAnimRule::Create("alphaprogress")), typeid(RAlphaProgress));
  EXPECT_EQ(typeid(*RAnimRule::Create("setframeanim")), typeid(RSetFrameAnim));
  EXPECT_EQ(typeid(*RAnimRule::Create("progressother")), typeid(RProgressOther));
  // The words are matched with their case, unlike the activity words, and an unknown one gives
  // null, so a caller has to check before using the rule.
  EXPECT_EQ(RAnimRule::Create("Static"), nullptr);
  std::unique_ptr<RAnimRule> made = RAnimRule::Create("static");
  EXPECT_FALSE(made->mSprite->mVisible) << "a rule's sprite starts hidden";
}

}  // namespace
