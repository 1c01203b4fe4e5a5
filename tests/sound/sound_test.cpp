/*
 * Plays small encoded sounds through a TSoundManager and checks the mixed samples, the number of
 * streams and the completions. In SoundTest no device is opened, so playing time passes only when
 * a test calls Mix. A stream that ran out is reported by the next HandleNotifications to the
 * RecordingCallBack, while Kill reports before it returns. Sounds live as long as a test holds the
 * pointer from Get, and letting go of the last one stops its instances without a report. The
 * device tests at the end run the same path in real time against the audio thread.
 */
#include "sound/sound.h"

#include <gtest/gtest.h>

#include <SDL_timer.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/asset.h"
#include "core/runcharge.h"
#include "sound/sounddata.h"
#include "sound/soundmanager.h"
#include "sound/soundstream.h"
#include "support/filesandbox.h"
#include "support/soundfixtures.h"

namespace {

constexpr int kRate = 44100;
// A sound's type is also the group id of its instances, and it selects them for type volumes and
// for pausing.
constexpr int kEffects = 1000;
constexpr int kMusic = 1001;

// Records each completion with the thread it came on.
class RecordingCallBack : public TSoundCallBack {
 public:
  // Keeps shared pointers, so an instance can still be examined after its stream is gone. The
  // records are made before the hook runs, so a hook that causes further completions finds this
  // one already listed.
  void OnComplete(std::shared_ptr<TSoundInstance> instance, std::shared_ptr<TSound> nextSound) override {
    ended.push_back(instance);
    nextSounds.push_back(nextSound);
    threads.push_back(std::this_thread::get_id());
    if (then) then(instance);
  }
  // The three lists grow together: the same index in each describes the same completion.
  std::vector<std::shared_ptr<TSoundInstance>> ended;
  std::vector<std::shared_ptr<TSound>> nextSounds;
  std::vector<std::thread::id> threads;
  // Optional hook that lets a test play or kill sounds from inside a completion.
  std::function<void(const std::shared_ptr<TSoundInstance>&)> then;
};

// Sounds on a manager whose mixer the test drives by hand.
class SoundTest : public ::testing::Test {
 protected:
  // The files must be in the resource map before a sound is asked for, and the output is opened
  // without a device before Init so that the test alone drives the mixer. The short sound has 2 *
  // 4410 samples, which is 4410 stereo frames or a tenth of a second.
  void SetUp() override {
    // A tenth of a second of a steady level, a tenth of a tone, and a longer tone.
    WriteOgg("audio/short.ogg", std::vector<int16_t>(2 * 4410, 8000), 2);
    WriteOgg("audio/tone.ogg", SineTone(4410, 1, kRate, 441), 1);
    WriteOgg("audio/long.ogg", SineTone(kRate, 2, kRate, 441), 2);
    mSandbox.Rescan();
    mManager = std::make_unique<TSoundManager>();
    ASSERT_TRUE(mManager->GetOutput().OpenWithoutDevice(kRate));
    ASSERT_TRUE(mManager->Init());
  }

  void WriteOgg(const std::string& name, const std::vector<int16_t>& samples, int channels) {
    mSandbox.Write("assets/" + name, EncodeOggVorbis(samples, channels, kRate));
  }

  // Mixes frames of output by hand and returns them.
  std::vector<int16_t> Mix(int frames) {
    // The output is interleaved stereo, two samples to a frame, so out[2 * n] is the left sample
    // of frame n.
    std::vector<int16_t> out(2 * frames);
    mManager->GetMixer()->Mix(out.data(), frames);
    return out;
  }

  std::shared_ptr<TSound> Get(const char* name, int type = kEffects) { return TSound::Get(name, true, type); }

  // The manager is declared last and so goes first, while the assets and the files still exist.
  FileSandbox mSandbox;
  TAssetManager mAssets;
  std::unique_ptr<TSoundManager> mManager;
};

// The name and type passed to Get, followed by the file name and type the sound must end up with.
struct NameCase {
  const char* name;
  int type;
  const char* fileName;
  int soundType;
};

TEST_F(SoundTest, NamesOptionsAndKeys) {
  // Two names that look like something else: "group=5" without a question mark is part of the file
  // name, and ".ogg" need not be the end of it.
  mSandbox.Write("assets/audio/x_group=5.ogg", ReadWholeFile(mSandbox.Assets("audio/short.ogg")));
  mSandbox.Write("assets/audio/sound.ogg.bak", ReadWholeFile(mSandbox.Assets("audio/short.ogg")));
  mSandbox.Rescan();
  // A group option replaces the type passed in, so 0 becomes 1001, while loop leaves the 7 as it
  // was. Capitals still find the file, and the sound keeps the spelling it was asked for.
  const NameCase cases[] = {
      {"audio/short.ogg?group=1001", 0, "audio/short.ogg", 1001},
      {"audio/short.ogg?loop", 7, "audio/short.ogg", 7},
      {"audio/x_group=5.ogg", 3, "audio/x_group=5.ogg", 3},
      {"AUDIO/SHORT.OGG", -1, "AUDIO/SHORT.OGG", -1},
      {"audio/sound.ogg.bak", 0, "audio/sound.ogg.bak", 0},
  };
  for (const auto& c : cases) {
    const auto sound = Get(c.name, c.type);
    ASSERT_NE(sound, nullptr) << c.name;
    EXPECT_STREQ(sound->GetName().c_str(), c.fileName);
    EXPECT_EQ(sound->GetData()->mSoundType, c.soundType);
    // The key joins the file name without its options and the final type, for example
    // "audio/short.ogg;1;1001".
    const str key = str::getFormatted("%s;1;%d", c.fileName, c.soundType);
    EXPECT_EQ(mAssets.GetAsset(key), sound) << key.c_str();
    EXPECT_TRUE(sound->IsKindOf(TAsset::ClassId()));
    EXPECT_STREQ(sound->GetTypeName(), "TSound");
  }
}

TEST_F(SoundTest, FailuresGiveNoSound) {
  mSandbox.Write("assets/audio/noise.ogg", std::string(3000, 'n'));
  mSandbox.Rescan();
  // In turn an empty name, a name with another extension, a file that does not exist, and one
  // whose content is not Ogg data.
  for (const char* name : {"", "audio/short.wav", "audio/missing.ogg", "audio/noise.ogg"}) {
    EXPECT_EQ(Get(name), nullptr) << name;
  }
  // A failed sound leaves no live entry: the next attempt tries the file again.
  EXPECT_EQ(mAssets.GetAsset("audio/missing.ogg;1;1000"), nullptr);
}

TEST_F(SoundTest, CachedWhileHeldDecodedAgainAfter) {
  auto first = Get("audio/short.ogg");
  EXPECT_EQ(Get("audio/short.ogg"), first);
  EXPECT_NE(Get("audio/short.ogg", kMusic), first) << "another type is another sound";
  // A weak pointer shows that the asset manager keeps no sound alive by itself: once the test lets
  // go, the sound is gone.
  std::weak_ptr<TSound> watch = first;
  first.reset();
  EXPECT_TRUE(watch.expired());
  const auto again = Get("audio/short.ogg");
  ASSERT_NE(again, nullptr);
  // 4410 frames of two channels at two bytes a sample make 17640 bytes.
  EXPECT_EQ(again->GetData()->GetDecodedBytes(), 4 * 4410);
}

// A sound is charged to the run under way as it is read and decoded, only when nothing holds it.
TEST_F(SoundTest, ASoundLoadedIsChargedByWhatItDecodes) {
  // Charged is a running total, so each step is measured as the difference between two readings.
  int64_t before = TRunCharge::Charged();
  auto sound = Get("audio/short.ogg");
  ASSERT_NE(sound, nullptr);
  const int64_t charged = TRunCharge::Charged() - before;
  // A lower bound, because reading the file may add to what the decoded bytes cost.
  EXPECT_GE(charged, sound->GetData()->GetDecodedBytes() * TRunCharge::kSoundByte);
  before = TRunCharge::Charged();
  EXPECT_EQ(Get("audio/short.ogg"), sound);
  EXPECT_EQ(TRunCharge::Charged(), before) << "held: nothing is loaded";
  before = TRunCharge::Charged();
  ASSERT_NE(Get("audio/long.ogg"), nullptr);
  EXPECT_GT(TRunCharge::Charged() - before, charged) << "a longer sound asks more";
}

TEST_F(SoundTest, InstancesPlayOnTheirOwnChannels) {
  const auto sound = Get("audio/short.ogg");
  const auto a = sound->Play(false);
  const auto b = sound->Play(false);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->GetStream(), b->GetStream());
  EXPECT_EQ(mManager->GetStreamCount(), 2);
  EXPECT_EQ(a->GetGroupId(), kEffects);
  const TSoundBufferHeader& header = a->GetStream()->GetHeader();
  EXPECT_EQ(header.frames, 4410);
  EXPECT_EQ(header.channels, 2);
  EXPECT_EQ(header.sampleRate, kRate);
  // Both play the steady level at full volume: the mix is their sum.
  EXPECT_NEAR(Mix(100)[2 * 50], 16000, 400);
}

TEST_F(SoundTest, CompletionComesOnceThroughTheNotifications) {
  const auto sound = Get("audio/short.ogg");
  RecordingCallBack callback;
  const auto instance = sound->Play(false);
  instance->SetCompleteAction(&callback);
  // 4000 of the 4410 frames, so the sound has not ended. The 1000 frames mixed later carry it past
  // its end.
  Mix(4000);
  mManager->HandleNotifications();
  EXPECT_TRUE(callback.ended.empty()) << "still playing";
  Mix(1000);
  EXPECT_TRUE(callback.ended.empty()) << "only the notification pass reports";
  mManager->HandleNotifications();
  ASSERT_EQ(callback.ended.size(), 1u);
  EXPECT_EQ(callback.ended[0], instance);
  EXPECT_EQ(callback.nextSounds[0], nullptr);
  EXPECT_EQ(callback.threads[0], std::this_thread::get_id());
  // The instance object outlives its playback. From here it has no stream and no group, and the
  // calls below on it must neither fail nor report again.
  EXPECT_EQ(instance->GetStream(), nullptr);
  EXPECT_EQ(instance->GetGroupId(), -1);
  EXPECT_EQ(mManager->GetStreamCount(), 0);
  EXPECT_TRUE(sound->GetData()->mInstances.empty());
  Mix(1000);
  mManager->HandleNotifications();
  instance->Kill();
  instance->SetVolume(0.5f);
  EXPECT_EQ(callback.ended.size(), 1u);
}

TEST_F(SoundTest, LoopingSoundRestartsAndNeverReports) {
  const auto sound = Get("audio/short.ogg");
  RecordingCallBack callback;
  const auto instance = sound->Play(true);
  instance->SetCompleteAction(&callback);
  for (int round = 0; round < 3; ++round) {
    // 4500 frames are more than the 4410 of the sound, so each round runs past the end before the
    // level is heard again.
    Mix(4500);
    mManager->HandleNotifications();
    EXPECT_NEAR(Mix(10)[0], 8000, 400) << "plays again from its start";
  }
  EXPECT_TRUE(callback.ended.empty());
  EXPECT_EQ(mManager->GetStreamCount(), 1);
  instance->Kill();
  EXPECT_EQ(callback.ended.size(), 1u) << "killing it reports";
}

// Music starts at once and decodes on a thread of its own while it plays: however far the decoding has
// come at each mix, the whole sound plays, once, and then reports.
TEST_F(SoundTest, ALongSoundPlaysWholeWhileItDecodes) {
  // One second longer than kBackgroundSeconds, so that the decoding goes on in the background. The
  // level is constant and not zero, so each zero sample in the mix is a moment in which nothing
  // played.
  const int frames = int(TSoundData::kBackgroundSeconds + 1) * kRate;
  WriteOgg("audio/music.ogg", std::vector<int16_t>(frames, 8000), 1);
  mSandbox.Rescan();
  const auto sound = Get("audio/music.ogg", kMusic);
  ASSERT_TRUE(sound);
  RecordingCallBack callback;
  sound->Play(false)->SetCompleteAction(&callback);
  int sounding = 0;
  // The limit on the blocks keeps a sound that does not finish from hanging the test.
  for (int block = 0; block < 5000 && callback.ended.empty(); ++block) {
    const std::vector<int16_t> out = Mix(4410);
    int blockSounding = 0;
    // Counts the left samples that are not silent, which gives the number of frames in which the
    // sound was heard.
    for (size_t i = 0; i < out.size(); i += 2) blockSounding += out[i] != 0;
    sounding += blockSounding;
    // Caught up with the decoding: it gets time to go on.
    if (blockSounding < 4410) SDL_Delay(1);
    mManager->HandleNotifications();
  }
  EXPECT_EQ(callback.ended.size(), 1u);
  // The frames heard over all blocks must match the length of the sound, so waiting for the
  // decoder has neither skipped nor repeated a part.
  EXPECT_NEAR(sounding, frames, 16);
  EXPECT_TRUE(sound->GetData()->IsDecoded());
}

TEST_F(SoundTest, KillReportsBeforeItReturns) {
  const auto sound = Get("audio/short.ogg");
  RecordingCallBack callback;
  const auto instance = sound->Play(false);
  instance->SetCompleteAction(&callback);
  // Here the completion arrives without a notification pass, from within the call.
  instance->Kill();
  ASSERT_EQ(callback.ended.size(), 1u);
  EXPECT_EQ(callback.nextSounds[0], nullptr);
  EXPECT_EQ(mManager->GetStreamCount(), 0);
  EXPECT_EQ(Mix(10)[0], 0);
  instance->Kill();
  // With no instance left to stop, killing the sound reports false, as does killing a null
  // instance.
  EXPECT_FALSE(sound->Kill());
  EXPECT_EQ(callback.ended.size(), 1u);
  EXPECT_FALSE(sound->KillInstance(nullptr));
}

TEST_F(SoundTest, ReleasingTheSoundStopsItSilently) {
  auto sound = Get("audio/short.ogg");
  RecordingCallBack callback;
  const auto instance = sound->Play(false);
  instance->SetCompleteAction(&callback);
  // The test held the last pointer, so this destroys the sound and its stream. Unlike Kill it
  // makes no completion call, although the instance still has its callback.
  sound.reset();
  EXPECT_EQ(mManager->GetStreamCount(), 0);
  EXPECT_TRUE(callback.ended.empty());
  EXPECT_EQ(instance->GetStream(), nullptr);
  instance->Kill();  // its sound is gone: nothing happens
}

TEST_F(SoundTest, DestroyedCallBackIsNeverCalled) {
  const auto sound = Get("audio/short.ogg");
  const auto instance = sound->Play(false);
  {
    // The callback dies at the end of this block while the instance is still playing. The instance
    // must have forgotten it by then, or the later pass would call a destroyed object.
    RecordingCallBack callback;
    instance->SetCompleteAction(&callback);
  }
  EXPECT_EQ(instance->GetCallBack(), nullptr);
  Mix(5000);
  mManager->HandleNotifications();
  EXPECT_EQ(mManager->GetStreamCount(), 0);
}

TEST_F(SoundTest, CompletionOfAnEndedInstanceNeverComes) {
  const auto sound = Get("audio/short.ogg");
  const auto instance = sound->Play(false);
  instance->Kill();
  RecordingCallBack callback;
  instance->SetCompleteAction(&callback);
  // On a playing instance this form sets up a second stream that waits for its turn. On an ended
  // one it must not, because nothing would start or remove that stream.
  instance->SetCompleteAction(&callback, Get("audio/tone.ogg"));
  EXPECT_EQ(mManager->GetStreamCount(), 0) << "no stream is left behind";
  Mix(5000);
  mManager->HandleNotifications();
  EXPECT_TRUE(callback.ended.empty());
}

TEST_F(SoundTest, FinishedTogetherReportNewestFirst) {
  const auto sound = Get("audio/short.ogg");
  RecordingCallBack callback;
  const auto older = sound->Play(false);
  const auto newer = sound->Play(false);
  older->SetCompleteAction(&callback);
  newer->SetCompleteAction(&callback);
  Mix(5000);
  mManager->HandleNotifications();
  ASSERT_EQ(callback.ended.size(), 2u);
  // Both ran out in the same mix, so the order comes from the pass itself: the instance started
  // last is reported first.
  EXPECT_EQ(callback.ended[0], newer);
  EXPECT_EQ(callback.ended[1], older);
}

TEST_F(SoundTest, CallBacksMayPlayAndKillDuringThePass) {
  const auto sound = Get("audio/short.ogg");
  const auto longSound = Get("audio/long.ogg");
  RecordingCallBack callback, killed;
  const auto other = longSound->Play(false);
  other->SetCompleteAction(&killed);
  const auto first = sound->Play(false);
  first->SetCompleteAction(&callback);
  std::shared_ptr<TSoundInstance> started;
  // Runs in the middle of the notification pass and changes the set of streams in both directions,
  // adding one and removing another. The pass must cope with that.
  callback.then = [&](const std::shared_ptr<TSoundInstance>&) {
    started = sound->Play(false);
    other->Kill();
  };
  Mix(5000);
  mManager->HandleNotifications();
  EXPECT_EQ(callback.ended.size(), 1u);
  EXPECT_EQ(killed.ended.size(), 1u);
  ASSERT_NE(started, nullptr);
  EXPECT_NE(started->GetStream(), nullptr) << "the new sound plays on";
  // The finished sound and the killed one are gone, which leaves the stream started by the
  // callback.
  EXPECT_EQ(mManager->GetStreamCount(), 1);
}

// The two volumes to set, then the channel levels expected for a sound of the effects type and for
// one of another type.
struct VolumeCase {
  float master, effects;
  int effectsLevel, otherLevel;
};

TEST_F(SoundTest, MasterAndTypeVolumes) {
  EXPECT_FLOAT_EQ(mManager->GetVolume(-1), 1.0f);
  const auto effectSound = Get("audio/short.ogg");
  const auto buttonSound = Get("audio/short.ogg", 0);
  const auto effect = effectSound->Play(false);
  const auto button = buttonSound->Play(false);
  // Levels follow the fourth power: 0.5 gives 16 of 256.
  const VolumeCase cases[] = {{1, 0.5f, 16, 256}, {0, 0.5f, 0, 0}, {1, 1, 256, 256}, {0.75f, 1, 81, 81}};
  for (const auto& c : cases) {
    mManager->SetVolume(c.master);
    mManager->SetTypeVolume(kEffects, c.effects);
    // The volumes multiply first and the product is raised to the fourth power: 0.75 * 1 gives
    // 0.316, which is 81 of 256. A type without a volume of its own follows the master alone.
    EXPECT_FLOAT_EQ(mManager->GetVolume(kEffects), c.master * c.effects);
    EXPECT_FLOAT_EQ(mManager->GetVolume(kEffects + 1), c.master);
    EXPECT_EQ(effect->GetStream()->GetChannelLevel(), c.effectsLevel) << c.master << " " << c.effects;
    EXPECT_EQ(button->GetStream()->GetChannelLevel(), c.otherLevel);
  }
  // An instance's own volume holds until the manager's next update.
  effect->SetVolume(0.5f);
  EXPECT_EQ(effect->GetStream()->GetChannelLevel(), 16);
  // The button adds 8000 * 81 / 256 = 2531 and the effect 8000 * 16 / 256 = 500, together about
  // 3031.
  EXPECT_NEAR(Mix(10)[0], 8000 * 81 / 256 + 8000 * 16 / 256, 300);
  mManager->UpdateAllVolumes();
  EXPECT_EQ(effect->GetStream()->GetChannelLevel(), 81);
}

struct LevelCase {
  float volume;
  int level;
};

TEST_F(SoundTest, StreamVolumeIsClampedToTheFourthPower) {
  const auto sound = Get("audio/short.ogg");
  const auto instance = sound->Play(false);
  // 0.25 to the fourth power is 1/256 and gives exactly level 1. 0.2 comes to 0.41 and is cut to
  // 0. Without the clamp 1.5 would give 1296.
  const LevelCase cases[] = {{1.0f, 256}, {0.75f, 81}, {0.5f, 16}, {0.25f, 1},
                             {0.2f, 0},   {1.5f, 256}, {-0.2f, 0}};
  for (const auto& c : cases) {
    instance->SetVolume(c.volume);
    EXPECT_EQ(instance->GetStream()->GetChannelLevel(), c.level) << c.volume;
  }
}

TEST_F(SoundTest, PauseAndResumeRestartFromTheBeginning) {
  const auto musicSound = Get("audio/long.ogg", kMusic);
  const auto effectSound = Get("audio/short.ogg");
  const auto music = musicSound->Play(false);
  const auto effect = effectSound->Play(false);
  // Set so that the resume below visibly overrides it.
  music->SetVolume(0.5f);
  Mix(2000);
  mManager->PauseAllSounds(true, -1);
  EXPECT_EQ(Mix(10)[0], 0);
  // Paused streams never finish; a sound started now plays at once.
  Mix(kRate);
  mManager->HandleNotifications();
  EXPECT_EQ(mManager->GetStreamCount(), 2);
  const auto fresh = effectSound->Play(false);
  EXPECT_NEAR(Mix(10)[0], 8000, 400);
  // Removed so that the mixes below contain only the two sounds that were paused.
  fresh->Kill();

  mManager->PauseAllSounds(false, -1);
  EXPECT_EQ(music->GetStream()->GetChannelLevel(), 256) << "resume applies the manager's volumes";
  const auto out = Mix(10);
  // A sine starts at 0, so the first frame holds little more than the 8000 of the effect.
  EXPECT_NEAR(out[0], 8000, 400) << "the effect starts over, the tone from 0";

  // Pausing one type leaves the others.
  mManager->PauseAllSounds(true, kMusic);
  EXPECT_NEAR(Mix(10)[0], 8000, 400);
  // A type that has no streams is accepted and changes nothing.
  mManager->PauseAllSounds(true, 12345);
}

TEST_F(SoundTest, SoundThatEndedBeforeAPauseStaysEnded) {
  const auto sound = Get("audio/short.ogg");
  RecordingCallBack callback;
  sound->Play(false)->SetCompleteAction(&callback);
  Mix(5000);  // past its end, before the notification pass
  // Resuming starts streams from their beginning, so one that has run out but is not yet reported
  // must be left alone. Its completion is still due and comes once, in the next pass.
  mManager->PauseAllSounds(true, -1);
  mManager->PauseAllSounds(false, -1);
  EXPECT_EQ(Mix(10)[0], 0) << "an ended sound does not play again";
  mManager->HandleNotifications();
  EXPECT_EQ(callback.ended.size(), 1u);
  EXPECT_EQ(mManager->GetStreamCount(), 0);
}

TEST_F(SoundTest, ChainedSoundPlaysOnAndReportsAtTheEnd) {
  const auto first = Get("audio/short.ogg");
  const auto second = Get("audio/tone.ogg");
  RecordingCallBack callback;
  const auto instance = first->Play(false);
  // The second stream is created at once and waits, which is why two are counted although one
  // sound is heard.
  instance->SetCompleteAction(&callback, second);
  EXPECT_EQ(mManager->GetStreamCount(), 2);
  // Runs past the 4410 frames of the first sound. The pass then hands the instance over to the
  // waiting stream and drops the old one, without a completion.
  Mix(4500);
  mManager->HandleNotifications();
  EXPECT_TRUE(callback.ended.empty());
  EXPECT_EQ(mManager->GetStreamCount(), 1);
  ASSERT_NE(instance->GetStream(), nullptr);
  // The instance moves with the playback: it leaves the set of the first sound and joins that of
  // the second, so releasing or killing a sound reaches the instances it really plays.
  EXPECT_TRUE(second->GetData()->mInstances.count(instance));
  EXPECT_TRUE(first->GetData()->mInstances.empty());
  Mix(4500);
  mManager->HandleNotifications();
  ASSERT_EQ(callback.ended.size(), 1u);
  EXPECT_EQ(instance->GetStream(), nullptr);
  EXPECT_EQ(mManager->GetStreamCount(), 0);

  // Killed before the chain starts: the waiting stream goes too, and the action hears of the next sound.
  const auto killed = first->Play(false);
  killed->SetCompleteAction(&callback, second);
  killed->Kill();
  ASSERT_EQ(callback.ended.size(), 2u);
  // A chain that was cut short passes on the sound that did not get its turn.
  EXPECT_EQ(callback.nextSounds[1], second);
  EXPECT_EQ(mManager->GetStreamCount(), 0);
}

TEST_F(SoundTest, DestroyingTheManagerCallsNoCompletion) {
  const auto sound = Get("audio/long.ogg");
  RecordingCallBack callback;
  const auto instance = sound->Play(true);
  instance->SetCompleteAction(&callback);
  // The sound and the instance outlive the manager here. Its streams go without a report, the
  // instance lets go of its stream, and a later Play finds no manager and returns null.
  mManager.reset();
  EXPECT_EQ(TSoundManager::GetInstance(), nullptr);
  EXPECT_TRUE(callback.ended.empty());
  EXPECT_EQ(instance->GetStream(), nullptr);
  EXPECT_TRUE(sound->GetData()->mInstances.empty());
  testing::internal::CaptureStderr();
  EXPECT_EQ(sound->Play(false), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("TSound error: No Sound Manager"), std::string::npos);
}

TEST_F(SoundTest, PlayBeforeSoundStartsFailsAndLeavesNothing) {
  // This manager has not had Init called. Loading a sound works all the same, but Play has to fail
  // and take back the instance it was setting up.
  mManager = std::make_unique<TSoundManager>();
  const auto sound = Get("audio/short.ogg");
  EXPECT_EQ(sound->Play(false), nullptr);
  EXPECT_EQ(mManager->GetStreamCount(), 0);
  EXPECT_TRUE(sound->GetData()->mInstances.empty());
  mManager->HandleNotifications();
}

TEST_F(SoundTest, AMissingOrDamagedFileIsReportedByName) {
  // Begins with the "OggS" mark of an Ogg page, so it passes for the right kind of file until the
  // decoder tries to open it.
  mSandbox.Write("assets/audio/damaged.ogg", "OggS and then nothing a decoder could use");
  mSandbox.Rescan();
  // The message names the file without its options, so "?group=3" does not appear in it.
  for (const auto& [name, message] :
       {std::pair<const char*, const char*>{"audio/missing.ogg?group=3",
                                            "OGG file not found: audio/missing.ogg"},
        {"audio/damaged.ogg", "OGG file could not be opened: audio/damaged.ogg"}}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Get(name), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(message), std::string::npos) << name;
  }
}

// On a real audio device (the silent driver under test): completion arrives in real time, on this thread.
TEST(SoundDeviceTest, CompletionArrivesInRealTime) {
  FileSandbox sandbox;
  // 2205 frames at 22050 Hz last a tenth of a second.
  sandbox.Write("assets/blip.ogg", EncodeOggVorbis(SineTone(2205, 1, 22050, 441), 1, 22050));
  sandbox.Rescan();
  TAssetManager assets;
  TSoundManager manager;
  ASSERT_TRUE(manager.Init());
  const auto sound = TSound::Get("blip.ogg", true, kEffects);
  RecordingCallBack callback;
  sound->Play(false)->SetCompleteAction(&callback);
  // Waits for the device at 5 ms a step and gives up after 12000 steps, about a minute.
  for (int wait = 0; wait < 12000 && callback.ended.empty(); ++wait) {
    SDL_Delay(5);
    manager.HandleNotifications();
  }
  ASSERT_EQ(callback.ended.size(), 1u);
  EXPECT_EQ(callback.threads[0], std::this_thread::get_id());
}

// Sounds released and killed while the audio thread mixes them: never a read of freed samples.
TEST(SoundDeviceTest, CloseWhilePlaying) {
  FileSandbox sandbox;
  sandbox.Write("assets/tone.ogg", EncodeOggVorbis(SineTone(kRate, 2, kRate, 441), 2, kRate));
  // Differs from the other file in rate and channel count, so two formats are mixed side by side.
  sandbox.Write("assets/low.ogg", EncodeOggVorbis(SineTone(11025, 1, 11025, 441), 1, 11025));
  sandbox.Rescan();
  TAssetManager assets;
  // Held by pointer so that it can be destroyed before the last sound.
  auto manager = std::make_unique<TSoundManager>();
  ASSERT_TRUE(manager->Init());
  for (int round = 0; round < 40; ++round) {
    auto tone = TSound::Get("tone.ogg", true, kEffects);
    auto low = TSound::Get("low.ogg", true, kMusic);
    ASSERT_TRUE(tone && low);
    for (int i = 0; i < 4; ++i) {
      // Plays 0 and 2 loop, so they are certain to be sounding when the tone is released below.
      tone->Play(i % 2 == 0);
      low->Play(false);
    }
    // Gives the audio thread time to get into the samples before they are taken away.
    SDL_Delay(2);
    // Odd rounds kill the sound before releasing it, even rounds release it while it plays, so
    // both ways of stopping meet the audio thread.
    if (round % 2) low->Kill();
    tone.reset();  // the last holder: its buffer goes now
    low.reset();
    manager->HandleNotifications();
  }
  auto last = TSound::Get("tone.ogg", true, kEffects);
  last->Play(true);
  SDL_Delay(5);
  manager.reset();  // the manager goes while the sound still plays
  // Releases the sound after the manager is gone, so its cleanup has to work without one.
  last.reset();
}

}  // namespace
