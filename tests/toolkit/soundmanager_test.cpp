#include "toolkit/sound/soundmanager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/asset.h"
#include "sound/sound.h"
#include "sound/soundmanager.h"
#include "sound/soundstream.h"
#include "support/filesandbox.h"
#include "support/soundfixtures.h"
#include "support/windowfixture.h"
#include "task/tasklist.h"
#include "toolkit/sound/sound.h"

namespace {

constexpr int kRate = 44100;
constexpr int kEffects = VSoundManager::kSoundTypeEffects;
constexpr int kMusic = VSoundManager::kSoundTypeMusic;

// The game's sound manager on an engine sound manager whose mixer follows the fake timer: every tick
// mixes as many frames as the time that passed, so sounds end when their length has played.
class SoundManagerTest : public WindowFixture {
 protected:
  void SetUp() override {
    for (const char* name : {"sfx", "voice1", "voice2", "voice3"}) WriteOgg(name, 4410);  // 0.1 s
    for (const char* name : {"music1", "music2"}) WriteOgg(name, 2 * kRate);              // 2 s
    mSandbox.Rescan();
    mEngine = std::make_unique<TSoundManager>();
    ASSERT_TRUE(mEngine->GetOutput().OpenWithoutDevice(kRate));
    ASSERT_TRUE(mEngine->Init());
    mManager = VSoundManager::CreateSoundManager([this] { return mMuted; });
  }
  void TearDown() override { VSoundManager::DeleteSoundManager(); }

  void WriteOgg(const std::string& name, int frames) {
    mSandbox.Write("assets/audio/" + name + ".ogg",
                   EncodeOggVorbis(SineTone(frames, 1, kRate, 441), 1, kRate));
  }

  // Time passes in steps of 16 ms: the mixer plays, completions arrive, the main task list runs.
  void Tick(uint32_t milliseconds) {
    for (uint32_t done = 0; done < milliseconds; done += 16) {
      mTime.Advance(16);
      std::vector<int16_t> out(2 * kRate * 16 / 1000);
      if (mEngine->IsInitialised()) mEngine->GetMixer()->Mix(out.data(), static_cast<int>(out.size() / 2));
      mEngine->HandleNotifications();
      mPlatform.GetTaskList()->DoAll(TTask::kIdleContext);
    }
  }

  static std::string Name(const std::shared_ptr<VSound>& record) {
    return record ? record->GetSound()->GetName().c_str() : "";
  }
  // The level the instance's channel plays at, 0 to 256; -1 once it has stopped.
  static int Level(const std::shared_ptr<TSoundInstance>& instance) {
    return instance && instance->GetStream() ? instance->GetStream()->GetChannelLevel() : -1;
  }

  FileSandbox mSandbox;
  TAssetManager mAssets;
  std::unique_ptr<TSoundManager> mEngine;
  VSoundManager* mManager = nullptr;
  bool mMuted = false;
};

TEST_F(SoundManagerTest, EffectsPlayInTheirTypeAndAreReleasedOnceFinished) {
  const std::shared_ptr<TSoundInstance> effect = mManager->PlaySFX("audio/sfx.ogg", false);
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->GetGroupId(), kEffects);
  ASSERT_EQ(mManager->GetPlaying().size(), 1u);
  EXPECT_EQ(mManager->GetSound(effect), mManager->GetPlaying().front());
  const std::shared_ptr<TSoundInstance> loop = mManager->PlaySFX("audio/sfx.ogg", true);
  Tick(300);
  // The one-off ended and went; the loop plays on until it is faded out.
  ASSERT_EQ(mManager->GetPlaying().size(), 1u);
  EXPECT_EQ(mManager->GetPlaying().front()->GetInstance(), loop);
  EXPECT_GT(Level(loop), 0);
  EXPECT_TRUE(mManager->FadeSound(mManager->GetSound(loop), false));
  Tick(1100);
  EXPECT_TRUE(mManager->GetPlaying().empty());
  EXPECT_EQ(Level(loop), -1);
}

TEST_F(SoundManagerTest, AMissingFileWritesItsNameAndGivesNothing) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(mManager->PlaySFX("audio/none.ogg", false));
  EXPECT_FALSE(mManager->PlayMusic("audio/none.ogg", true, true));
  mManager->PlayVO("audio/none.ogg");
  VSoundManager::SOUNDMANAGER_REPORT_MISSING = false;
  EXPECT_FALSE(mManager->PlaySFX("audio/none.ogg", false));
  VSoundManager::SOUNDMANAGER_REPORT_MISSING = true;
  const std::string log = testing::internal::GetCapturedStderr();
  size_t lines = 0;
  for (size_t at = 0;
       (at = log.find("VSoundManager: Asset Missing (audio/none.ogg)", at)) != std::string::npos; ++at)
    ++lines;
  EXPECT_EQ(lines, 3u);
  EXPECT_TRUE(mManager->GetPlaying().empty());
  EXPECT_EQ(mManager->GetQueuedVoiceCount(), 0u);
}

TEST_F(SoundManagerTest, TheSameMusicPlaysOnAndAnotherReplacesItAtTheNextUpdate) {
  const std::shared_ptr<TSoundInstance> first = mManager->PlayMusic("audio/music1.ogg", true, false);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetGroupId(), kMusic);
  const int streams = mEngine->GetStreamCount();
  EXPECT_EQ(mManager->PlayMusic("audio/music1.ogg", true, false), first);
  EXPECT_EQ(mEngine->GetStreamCount(), streams);

  const std::shared_ptr<TSoundInstance> second = mManager->PlayMusic("audio/music2.ogg", true, false);
  EXPECT_EQ(Name(mManager->GetMusic()), "audio/music2.ogg");
  EXPECT_GT(Level(first), 0);  // until the update
  Tick(16);
  EXPECT_EQ(Level(first), -1);
  EXPECT_GT(Level(second), 0);
  EXPECT_EQ(mManager->GetPlaying().size(), 1u);
}

TEST_F(SoundManagerTest, ACrossFadeRampsTheNewMusicInAndTheOldOneOutOverASecond) {
  const std::shared_ptr<TSoundInstance> first = mManager->PlayMusic("audio/music1.ogg", true, true);
  // Nothing to fade out: the music only fades in.
  EXPECT_EQ(Level(first), 0);
  Tick(16);  // the fade's first step starts its time
  Tick(496);
  EXPECT_NEAR(Level(first), 16, 3);  // half the volume, at the channel's fourth power
  Tick(512);
  EXPECT_EQ(Level(first), 256);

  const std::shared_ptr<TSoundInstance> second = mManager->PlayMusic("audio/music2.ogg", true, true);
  EXPECT_EQ(Level(second), 0);
  Tick(16);
  Tick(496);
  EXPECT_NEAR(Level(first), 16, 3);
  EXPECT_NEAR(Level(second), 16, 3);
  Tick(528);
  EXPECT_EQ(Level(first), -1);  // faded out, finished and stopped
  EXPECT_EQ(Level(second), 256);
  ASSERT_EQ(mManager->GetPlaying().size(), 1u);
  EXPECT_EQ(Name(mManager->GetPlaying().front()), "audio/music2.ogg");
}

TEST_F(SoundManagerTest, AFadePausesWithItsScreenAndEndsOnTheTimerOnceTheScreenHasClosed) {
  Push("screen", TRect(0, 0, 800, 600));
  ProbeModal* dialog = Push("dialog", TRect(0, 0, 800, 600));
  const std::shared_ptr<TSoundInstance> music = mManager->PlayMusic("audio/music1.ogg", true, true);
  Tick(16);
  Push("cover", TRect(0, 0, 800, 600));  // pauses the dialog's clock
  Tick(496);
  EXPECT_EQ(Level(music), 0);
  Manager()->PopModal("cover");
  Tick(496);
  EXPECT_NEAR(Level(music), 16, 3);
  // The dialog closes and is deleted; its clock goes with it.
  Manager()->PopModal(dialog->GetWindowIdText());
  Send(TEvent::kEventIdle);
  Tick(528);
  EXPECT_EQ(Level(music), 256);
}

TEST_F(SoundManagerTest, VoiceLinesPlayOneAfterAnotherInTheOrderAskedFor) {
  for (const char* name : {"audio/voice1.ogg", "audio/voice2.ogg", "audio/voice3.ogg"})
    mManager->PlayVO(name);
  EXPECT_EQ(mManager->GetQueuedVoiceCount(), 3u);
  EXPECT_FALSE(mManager->GetVoice());  // nothing starts before an update
  std::vector<std::string> started;
  for (int step = 0; step < 40; ++step) {
    Tick(16);
    const std::string voice = Name(mManager->GetVoice());
    if (!voice.empty() && (started.empty() || started.back() != voice)) started.push_back(voice);
    size_t playing = 0;
    for (const auto& record : mManager->GetPlaying()) playing += Level(record->GetInstance()) > 0;
    EXPECT_LE(playing, 1u);
  }
  EXPECT_EQ(started, (std::vector<std::string>{"audio/voice1.ogg", "audio/voice2.ogg", "audio/voice3.ogg"}));
  EXPECT_TRUE(mManager->GetPlaying().empty());
  EXPECT_EQ(mManager->GetQueuedVoiceCount(), 0u);
}

TEST_F(SoundManagerTest, SoundsThatCannotStartNeitherStallTheVoiceQueueNorStayListed) {
  mEngine.reset();
  mEngine = std::make_unique<TSoundManager>();  // not started: no stream can play
  mManager->PlayVO("audio/voice1.ogg");
  mManager->PlayVO("audio/voice2.ogg");
  EXPECT_FALSE(mManager->PlaySFX("audio/sfx.ogg", false));
  EXPECT_FALSE(mManager->PlayMusic("audio/music1.ogg", true, false));
  Tick(16);
  EXPECT_FALSE(mManager->GetVoice());
  EXPECT_EQ(mManager->GetQueuedVoiceCount(), 0u);
  EXPECT_TRUE(mManager->GetPlaying().empty());

  // Once sound works, the same music starts when asked for again, and so do voice lines.
  ASSERT_TRUE(mEngine->GetOutput().OpenWithoutDevice(kRate));
  ASSERT_TRUE(mEngine->Init());
  EXPECT_GT(Level(mManager->PlayMusic("audio/music1.ogg", true, false)), 0);
  mManager->PlayVO("audio/voice3.ogg");
  Tick(16);
  EXPECT_EQ(Name(mManager->GetVoice()), "audio/voice3.ogg");
}

TEST_F(SoundManagerTest, WhileSoundIsOffFadesAreSkipped) {
  const std::shared_ptr<TSoundInstance> loop = mManager->PlaySFX("audio/sfx.ogg", true);
  const std::shared_ptr<TSoundInstance> music = mManager->PlayMusic("audio/music1.ogg", true, false);
  mMuted = true;
  EXPECT_FALSE(mManager->FadeSound(mManager->GetSound(loop), false));
  EXPECT_FALSE(mManager->FadeSound(mManager->GetSound(music), true));
  EXPECT_FALSE(mManager->FadeSound(nullptr, true));
  Tick(16);
  EXPECT_EQ(Level(loop), -1);  // a fade-out stops the sound at once
  EXPECT_GT(Level(music), 0);  // a fade-in leaves it as it was
  EXPECT_EQ(mManager->GetPlaying().size(), 1u);
}

// Music playing on gives the update nothing to do, so an idle menu lets the event loop sleep; a queued
// line and a finished sound ask for the update.
TEST_F(SoundManagerTest, TheUpdateAsksForPassesOnlyWhileItHasWork) {
  TTaskList* tasks = mPlatform.GetTaskList();
  mManager->PlayMusic("audio/music1.ogg", true, false);
  Tick(16);
  EXPECT_EQ(tasks->GetIdleWait(), TTask::kNotDue);
  mManager->PlayVO("audio/voice1.ogg");
  EXPECT_EQ(tasks->GetIdleWait(), VSoundManagerUpdate::kInterval);
  Tick(16);
  EXPECT_EQ(Name(mManager->GetVoice()), "audio/voice1.ogg");
  EXPECT_EQ(tasks->GetIdleWait(), TTask::kNotDue);

  // The line ends in the mixer; the notification pass reports it.
  std::vector<int16_t> out(2 * 4410 * 2);
  mEngine->GetMixer()->Mix(out.data(), 2 * 4410);
  mEngine->HandleNotifications();
  EXPECT_FALSE(mManager->GetVoice());
  EXPECT_LE(tasks->GetIdleWait(), VSoundManagerUpdate::kInterval);
  Tick(16);
  EXPECT_EQ(mManager->GetPlaying().size(), 1u);  // the music
  EXPECT_EQ(tasks->GetIdleWait(), TTask::kNotDue);
}

TEST_F(SoundManagerTest, TheUpdateTaskEndsWithTheManager) {
  const std::shared_ptr<TSoundInstance> music = mManager->PlayMusic("audio/music1.ogg", true, true);
  VSoundManager::DeleteSoundManager();
  Tick(32);  // the fade still runs, the update task is gone
  EXPECT_EQ(VSoundManager::GetInstance(), nullptr);
  mManager = VSoundManager::CreateSoundManager();
  EXPECT_FALSE(mManager->IsSoundMuted());
}

}  // namespace
