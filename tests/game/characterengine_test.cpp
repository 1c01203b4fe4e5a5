/*
 * Drives the level's chef through entrances, exits, reactions and idles without a display, and
 * checks which animation shows, where it stands and which voice line it asks for. The fixture
 * writes small animation files, builds the chef from them and moves time on by hand. Random
 * choices are checked against a second generator with the same seed, so the order and number of
 * draws matter as much as their values. The files and the seed must be in place before the chef is
 * built, since it loads its animations and draws its first idle time then.
 */
#include "game/level/characterengine.h"

#include <gtest/gtest.h>

#include <string>

#include "core/random.h"
#include "sprite/animatedsprite.h"
#include "sprite/animatedtexture.h"
#include "support/animationfiles.h"
#include "support/gameplay.h"
#include "support/imagefiles.h"
#include "toolkit/sound/soundmanager.h"

namespace {

constexpr int kFrames = 3;  // each shown 60 ms by the default frame script

// A chef in a headless level screen: every Italian animation (sheets kept in main memory) and the offsets
// file, unless a test leaves them out; no voice file, so each line asked for names itself on stderr.
class CharacterEngineTest : public testing::Test {
 protected:
  CharacterEngineTest() { VSoundManager::CreateSoundManager(); }
  // Members are destroyed only after this body, so the chef is let go by hand here, while the
  // sound manager still exists.
  ~CharacterEngineTest() override {
    mChef.reset();
    VSoundManager::DeleteSoundManager();
  }

  // The sheet is one row of three white 16 x 16 frames, 48 x 16 pixels in all, and the script
  // beside it names that sheet.
  void WriteAnimation(const std::string& base) {
    mPlay.WriteAsset("characters/italian/" + base + ".png",
                     EncodeRgbaPng(16 * kFrames, 16, [](int, int) { return 0xFFFFFFFFu; }));
    mPlay.WriteAsset("characters/italian/" + base + ".xml",
                     AnimationXml(base + ".png?slow", kFrames, 16, ""));
  }
  void WriteAllAnimations() {
    for (const char* base : {"it_enter_01", "it_exit_01", "it_happy_01", "it_happy_02", "it_happy_03",
                             "it_sad_01", "it_sad_02", "it_sad_03", "it_idle_01", "it_idle_02"})
      WriteAnimation(base);
  }
  void WriteOffsets(const std::string& offsets) {
    mPlay.WriteAsset("characters/offsets.xml", "<offsets>" + offsets + "</offsets>");
  }
  // The new chef is built before the old one is destroyed, and a reference from an earlier call is
  // invalid afterwards.
  RCharacterEngine& Make(int character = RCharacterEngine::eItalian) {
    mChef = std::make_unique<RCharacterEngine>(RCharacterEngine::ECharacter(character));
    return *mChef;
  }
  const TAnimatedTexture* Showing() const { return mChef->mSprite->GetAnimatedTexture().get(); }
  TVec2 Place() const {
    const TMat3& m = mChef->mSprite->mDrawSpec.mMatrix;
    return TVec2(m(2, 0), m(2, 1));
  }
  // Plays the emotion; the voice line it asked for ("" for none).
  std::string Voice(RCharacterEngine::EEmotion emotion, bool* played = nullptr) {
    // The missing voice file is named in brackets on stderr, and that message is the only trace of
    // the request. The substring leaves out both brackets: "(audio/vo/x.ogg)" gives
    // "audio/vo/x.ogg".
    testing::internal::CaptureStderr();
    const bool result = mChef->PlayAnim(emotion);
    if (played) *played = result;
    const std::string log = testing::internal::GetCapturedStderr();
    const size_t open = log.find("(audio/vo/");
    return open == std::string::npos ? "" : log.substr(open + 1, log.find(')', open) - open - 1);
  }
  // Three frames of 60 ms take 180 ms; the run of 212 ms goes safely past the last one.
  void RunToRest() { mPlay.Run(kFrames * 60 + 32); }

  GamePlay mPlay;
  std::unique_ptr<RCharacterEngine> mChef;
};

TEST_F(CharacterEngineTest, AReactionDuringTheEntranceIsDroppedAndTheEntrancePlaysOn) {
  WriteAllAnimations();
  RCharacterEngine& chef = Make();
  EXPECT_TRUE(chef.PlayAnim(RCharacterEngine::eEnter));
  EXPECT_EQ(Showing(), chef.mEnter.get());
  // One frame of three has passed, so the entrance is still under way when the reactions are asked
  // for.
  mPlay.Run(60);
  for (auto emotion : {RCharacterEngine::eHappy, RCharacterEngine::eSad, RCharacterEngine::eIdle}) {
    bool played = true;
    EXPECT_EQ(Voice(emotion, &played), "") << emotion;
    EXPECT_FALSE(played) << emotion;
  }
  EXPECT_EQ(Showing(), chef.mEnter.get());
  EXPECT_TRUE(chef.IsAnimating());
  RunToRest();
  EXPECT_FALSE(chef.IsAnimating());
  EXPECT_TRUE(chef.PlayAnim(RCharacterEngine::eHappy));
}

TEST_F(CharacterEngineTest, TheExitInterruptsAndThenEveryRequestIsRefused) {
  WriteAllAnimations();
  RCharacterEngine& chef = Make();
  ASSERT_TRUE(chef.PlayAnim(RCharacterEngine::eHappy));
  // The happy animation has only just started: unlike a reaction during the entrance, the exit
  // does not wait for it.
  EXPECT_TRUE(chef.PlayAnim(RCharacterEngine::eExit));
  EXPECT_EQ(Showing(), chef.mExit.get());
  RunToRest();
  for (auto emotion : {RCharacterEngine::eEnter, RCharacterEngine::eExit, RCharacterEngine::eHappy,
                       RCharacterEngine::eSad, RCharacterEngine::eIdle}) {
    EXPECT_FALSE(chef.PlayAnim(emotion)) << emotion;
    EXPECT_EQ(Showing(), chef.mExit.get()) << emotion;
  }
}

TEST_F(CharacterEngineTest, ReactionsPickTheirVoiceAndAnimationFromThePlatformsRandomNumbers) {
  WriteAllAnimations();
  // Built before the seeding below, so that the draw for its first idle time does not shift the
  // expected sequence.
  RCharacterEngine& chef = Make();
  for (uint32_t seed : {1u, 7u, 2024u}) {
    mPlay.SeedRandom(seed);
    TRandom expected;
    expected.Seed(seed);
    // A reaction draws its voice line first (one of 10) and its animation second (one of 3). An
    // idle has no voice and draws once. Swapping these draws in the engine would break the match
    // with this sequence.
    const uint32_t happyVoice = expected.Rand32() % 10, happy = expected.Rand32() % 3;
    const uint32_t sadVoice = expected.Rand32() % 10, sad = expected.Rand32() % 3;
    const uint32_t idle = expected.Rand32() % 2;

    EXPECT_EQ(Voice(RCharacterEngine::eHappy), std::string(chef.mHappyVoices[happyVoice].c_str()));
    EXPECT_EQ(Showing(), chef.mHappy[happy].get());
    // The chef must be at rest before the next request. The nine runs take 9 * 212 = 1908 ms, well
    // short of the 11 seconds before a scheduled idle could take a draw of its own.
    RunToRest();
    EXPECT_EQ(Voice(RCharacterEngine::eSad), std::string(chef.mSadVoices[sadVoice].c_str()));
    EXPECT_EQ(Showing(), chef.mSad[sad].get());
    RunToRest();
    EXPECT_EQ(Voice(RCharacterEngine::eIdle), "");
    EXPECT_EQ(Showing(), chef.mIdle[idle].get());
    RunToRest();
  }
  // Any other emotion is a happy one.
  bool played = false;
  EXPECT_NE(Voice(RCharacterEngine::EEmotion(9), &played).find("it_happy_"), std::string::npos);
  EXPECT_TRUE(played);
}

TEST_F(CharacterEngineTest, IdlesComeElevenSecondsApartOnThePlatformTimerFromTheirDueTimes) {
  WriteAllAnimations();
  mPlay.SeedRandom(99);
  TRandom draws;
  draws.Seed(99);
  RCharacterEngine& chef = Make();
  // The wait is 11 seconds plus 0 to 499 ms, taken from the first number after the seed.
  const uint32_t first = 11000 + draws.Rand32() % 500;
  EXPECT_EQ(chef.mIdler->mNextIdle, first);

  // The level's clock may stand still: the idle schedule runs on.
  mPlay.HoldClock(true);
  // Stops 32 ms before the idle is due; the 48 ms that follow end 16 ms after it.
  mPlay.Run(first - 32);
  EXPECT_EQ(Showing(), nullptr);
  mPlay.Run(48);
  EXPECT_EQ(Showing(), chef.mIdle[draws.Rand32() % 2].get());
  // Counted from the due time, not from the later tick that noticed it, so delays do not add up.
  // The idle's own pick comes out of the generator before this interval does.
  const uint32_t second = first + 11000 + draws.Rand32() % 500;
  EXPECT_EQ(chef.mIdler->mNextIdle, second);

  // An idle the chef refuses (here: after the exit) is skipped; the next is due an interval later all
  // the same.
  chef.PlayAnim(RCharacterEngine::eExit);
  // The clock stood 16 ms past the first due time, so this ends 16 ms past the second.
  mPlay.Run(second - first);
  EXPECT_EQ(Showing(), chef.mExit.get());
  // The next number in line is the interval: neither the exit nor the refused idle took a draw.
  EXPECT_EQ(chef.mIdler->mNextIdle, second + 11000 + draws.Rand32() % 500);
}

TEST_F(CharacterEngineTest, OffsetsMoveEachAnimationFromTheChefsPlace) {
  WriteAllAnimations();
  WriteOffsets(R"(<offset x="-20" y="10" for="it_exit_01"/><note x="5" for="it_enter_01"/>)"
               R"(<offset y="7" for="it_happy_01"/><offset x="99" for="it_exit_01"/>)");
  RCharacterEngine& chef = Make();
  // The repeated entry for it_exit_01 is kept in the list, though lookups stop at the first; the
  // "note" element is not.
  ASSERT_EQ(chef.mOffsets.size(), 3u);
  const struct {
    const char* file;
    float x, y;
  } cases[] = {{"characters/italian/it_exit_01.xml", 44, 315},  // the first entry for a name counts
               {"it_exit_01", 44, 315},
               {"characters/italian/it_happy_01.xml", 64, 312},   // an absent x is 0
               {"characters/italian/it_enter_01.xml", 64, 305}};  // only "offset" elements count
  for (const auto& c : cases) {
    EXPECT_EQ(chef.GetXPos(c.file), c.x) << c.file;
    EXPECT_EQ(chef.GetYPos(c.file), c.y) << c.file;
  }
  chef.PlayAnim(RCharacterEngine::eExit);
  EXPECT_EQ(Place().x, 44);
  EXPECT_EQ(Place().y, 315);
}

TEST_F(CharacterEngineTest, MissingFilesLeaveEmptyEntriesAndTheChefAtItsPlace) {
  WriteAnimation("it_enter_01");
  testing::internal::CaptureStderr();
  RCharacterEngine& chef = Make();
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("characters/offsets.xml"), std::string::npos) << log;
  EXPECT_TRUE(chef.mEnter);
  EXPECT_FALSE(chef.mExit);
  EXPECT_FALSE(chef.mHappy[0]);
  EXPECT_TRUE(chef.mOffsets.empty());
  // An empty animation plays nothing, at the standard place.
  EXPECT_TRUE(chef.PlayAnim(RCharacterEngine::eExit));
  EXPECT_EQ(Showing(), nullptr);
  EXPECT_EQ(Place().x, 64);
  EXPECT_EQ(Place().y, 305);
  // The exit was accepted, yet with no animation to play the chef counts as at rest at once.
  EXPECT_FALSE(chef.IsAnimating());
}

TEST_F(CharacterEngineTest, EachKitchenHasItsFilesAndAnyOtherValueIsTheItalianOne) {
  const struct {
    int character;
    const char* happy;
  } cases[] = {{0, "audio/vo/italian/it_happy_01.ogg"},
               {1, "audio/vo/asian/jp_happy_01.ogg"},
               {2, "audio/vo/french/fr_happy_01.ogg"},
               {5, "audio/vo/italian/it_happy_01.ogg"}};
  // Only the Italian files are written, so a loaded idle below shows which kitchen's files were
  // used.
  WriteAllAnimations();
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    RCharacterEngine& chef = Make(c.character);
    // Drops the complaints about missing files; the offsets file, for one, is absent for each chef
    // here.
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(chef.mHappyVoices[0].c_str(), c.happy);
    EXPECT_EQ(bool(chef.mIdle[1]), c.character == 0 || c.character == 5) << c.character;
  }
  // The chef left over is the last case, 5. Files are numbered from 01, so index 9 is number 10.
  EXPECT_STREQ(mChef->mSadVoices[9].c_str(), "audio/vo/italian/it_sad_10.ogg");
}

}  // namespace
