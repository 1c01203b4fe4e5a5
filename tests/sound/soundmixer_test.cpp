/*
 * Plays prepared sample buffers through channels of a software mixer and checks the interleaved
 * 16-bit stereo that comes out. A channel is opened on a mixer with its source format and a notice
 * callback, Play hands it a buffer, and Mix then pulls frames from it and gives the notice once
 * the end is passed. Most tests call Mix themselves, so time is simply the number of frames asked
 * for and results are exact. The last two open a real output through SDL, where mixing happens
 * outside the test's control. Buffers belong to the test and have to outlive their playing.
 */
#include "sound/soundmixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL_timer.h>

#include "sound/sdl/soundchannel.h"
#include "sound/sdl/soundoutput.h"
#include "sound/sounddata.h"
#include "support/soundfixtures.h"

namespace {

// Channels opened at this rate pass through without resampling, which is why many tests can expect
// exact sample values.
constexpr int kMixRate = 44100;

// A plain int is enough as the counter, since the tests that use this call Mix on their own
// thread.
void CountNotice(void* param) {
  ++*static_cast<int*>(param);
}

// Mixes frames of output and returns them, interleaved left/right.
std::vector<int16_t> MixFrames(TSoundMixer& mixer, int frames) {
  // Filled with a value other than 0, so that frames which Mix leaves unwritten do not pass for
  // silence.
  std::vector<int16_t> out(frames * 2, 1234);
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(SoundMixerTest, SilentWithoutChannels) {
  TSoundMixer mixer(kMixRate);
  for (int16_t s : MixFrames(mixer, 100)) EXPECT_EQ(s, 0);
}

struct ClampCase {
  int16_t a, b;
  int16_t expected;
};

// The sum has to be formed in more than 16 bits and limited afterwards: 30000 + 30000 = 60000
// becomes 32767, while 32767 and -32768 add up to -1 without touching a limit.
TEST(SoundMixerTest, SumsChannelsAndClamps) {
  const ClampCase cases[] = {
      {1000, 2000, 3000}, {30000, 30000, 32767}, {-30000, -30000, -32768}, {32767, -32768, -1}};
  for (const auto& c : cases) {
    TSoundMixer mixer(kMixRate);
    const std::vector<int16_t> a(8, c.a), b(8, c.b);
    TSoundChannel first, second;
    ASSERT_TRUE(first.Open(&mixer, kMixRate, 2, nullptr, nullptr));
    ASSERT_TRUE(second.Open(&mixer, kMixRate, 2, nullptr, nullptr));
    first.Play(a.data(), 4);
    second.Play(b.data(), 4);
    const auto out = MixFrames(mixer, 4);
    for (int16_t s : out) EXPECT_EQ(s, c.expected) << c.a << " + " << c.b;
  }
}

TEST(SoundMixerTest, MonoReachesBothSidesWithTheirVolumes) {
  TSoundMixer mixer(kMixRate);
  const std::vector<int16_t> mono = {1000, -2000, 4000};
  TSoundChannel channel;
  ASSERT_TRUE(channel.Open(&mixer, kMixRate, 1, nullptr, nullptr));
  // 256 is full volume, so 64 is a quarter: 1000 stays 1000 on the left and becomes 250 on the
  // right.
  channel.SetVolume(256, 64);
  channel.Play(mono.data(), 3);
  // One frame more than the buffer holds; the fourth has to come out silent.
  const auto out = MixFrames(mixer, 4);
  const std::vector<int16_t> expected = {1000, 250, -2000, -500, 4000, 1000, 0, 0};
  EXPECT_EQ(out, expected);
}

TEST(SoundMixerTest, StereoKeepsItsSidesAndVolumesClamp) {
  TSoundMixer mixer(kMixRate);
  const std::vector<int16_t> stereo = {1000, -1000, 2000, -2000};
  TSoundChannel channel;
  ASSERT_TRUE(channel.Open(&mixer, kMixRate, 2, nullptr, nullptr));
  // Values outside 0 to 256 are limited, so the left side plays at full volume and the right side
  // is silent.
  channel.SetVolume(999, -5);
  channel.Play(stereo.data(), 2);
  const std::vector<int16_t> expected = {1000, 0, 2000, 0};
  EXPECT_EQ(MixFrames(mixer, 2), expected);
}

TEST(SoundMixerTest, NoticeComesOnceWhenTheEndIsPassed) {
  TSoundMixer mixer(kMixRate);
  const std::vector<int16_t> buffer(2 * 3000, 100);
  int notices = 0;
  TSoundChannel channel;
  ASSERT_TRUE(channel.Open(&mixer, kMixRate, 2, CountNotice, &notices));
  channel.Play(buffer.data(), 3000);
  // One frame is left in the buffer, so the notice is not due yet.
  MixFrames(mixer, 2999);
  EXPECT_EQ(notices, 0);
  // The first of these frames is the buffer's last and the other two lie beyond it. Index 0 is the
  // left side of the first frame, index 2 that of the second.
  const auto tail = MixFrames(mixer, 3);
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(tail[0], 100);
  EXPECT_EQ(tail[2], 0);
  MixFrames(mixer, 5000);
  EXPECT_EQ(notices, 1);

  // Playing again starts from the first frame and arms a new notice.
  channel.Play(buffer.data(), 3000);
  EXPECT_EQ(MixFrames(mixer, 1)[0], 100);
  MixFrames(mixer, 3000);
  EXPECT_EQ(notices, 2);
}

// The frames of output that are not silent.
int Sounding(const std::vector<int16_t>& out) {
  int frames = 0;
  // Looks at the left side only, which is enough for the tests that use it because both sides
  // carry the same samples.
  for (size_t i = 0; i < out.size(); i += 2) frames += out[i] != 0;
  return frames;
}

// A buffer still being decoded plays as far as it is decoded (less what the resampler holds back), waits
// in silence there without ending, and plays the rest once the count is final: at the mixer's rate and
// through the resampler alike.
TEST(SoundMixerTest, SamplesBeingDecodedPlayAsFarAsTheProgressCounts) {
  // The second rate, 22050, goes through the resampler and gives two output frames for each source
  // frame.
  for (const int rate : {kMixRate, kMixRate / 2}) {
    TSoundMixer mixer(kMixRate);
    const std::vector<int16_t> buffer(2 * 4000, 1000);
    TDecodeProgress progress;
    // The channel looks at this object again on later mixes, so it is declared before the channel
    // and outlives it.
    progress.frames = 1000;
    int notices = 0;
    TSoundChannel channel;
    ASSERT_TRUE(channel.Open(&mixer, rate, 2, CountNotice, &notices));
    channel.Play(buffer.data(), progress);
    // 1000 decoded frames give 1000 output frames at the mixer's rate and 2000 at half of it.
    const int decodedOut = 1000 * kMixRate / rate;
    const std::vector<int16_t> waiting = MixFrames(mixer, decodedOut + 3000);
    const int before = Sounding(waiting);
    EXPECT_GT(before, 0) << rate;
    // An upper limit only, because the resampler may hold back a few frames until more input
    // arrives.
    EXPECT_LE(before, decodedOut) << rate;
    EXPECT_NEAR(waiting[0], 1000, 2) << rate;
    EXPECT_EQ(waiting.back(), 0) << rate << ": caught up, silent";
    EXPECT_EQ(notices, 0) << rate;

    // The final count is set before done, so that done is not seen together with a count that
    // still falls short.
    progress.frames = 4000;
    progress.done = true;
    const std::vector<int16_t> rest = MixFrames(mixer, 4000 * kMixRate / rate);
    EXPECT_NEAR(rest[0], 1000, 2) << rate << ": on from where it waited";
    // Both parts together must give the whole sound, 4000 frames at the mixer's rate and 8000 at
    // half of it, so the wait neither drops nor repeats a frame.
    EXPECT_EQ(before + Sounding(rest), 4000 * kMixRate / rate) << rate << ": nothing lost";
    EXPECT_EQ(notices, 1) << rate;
  }
}

TEST(SoundMixerTest, CancelStopPauseAndResume) {
  TSoundMixer mixer(kMixRate);
  std::vector<int16_t> ramp(2 * 100);
  // Frame i holds the value i + 1 on both sides, so an output value tells which frame was played.
  for (int i = 0; i < 100; ++i) ramp[2 * i] = ramp[2 * i + 1] = static_cast<int16_t>(i + 1);
  int notices = 0;
  TSoundChannel channel;
  ASSERT_TRUE(channel.Open(&mixer, kMixRate, 2, CountNotice, &notices));

  channel.Play(ramp.data(), 100);
  channel.CancelNotice();
  MixFrames(mixer, 200);
  EXPECT_EQ(notices, 0) << "a cancelled notice never comes";

  channel.Play(ramp.data(), 100);
  // Plays the values 1 to 10, which makes 11 the first one due after the pause.
  MixFrames(mixer, 10);
  channel.Pause();
  EXPECT_EQ(MixFrames(mixer, 500)[0], 0);
  channel.Resume();
  EXPECT_EQ(MixFrames(mixer, 1)[0], 11) << "resume goes on where pause stopped";

  channel.Stop();
  EXPECT_EQ(MixFrames(mixer, 200)[0], 0);
  EXPECT_EQ(notices, 0) << "a stopped channel gives no notice";
}

TEST(SoundMixerTest, ClosedChannelIsNeverReadAgain) {
  TSoundMixer mixer(kMixRate);
  auto buffer = std::make_unique<int16_t[]>(2 * 1000);
  std::fill_n(buffer.get(), 2 * 1000, 500);
  int notices = 0;
  TSoundChannel channel;
  ASSERT_TRUE(channel.Open(&mixer, kMixRate, 2, CountNotice, &notices));
  channel.Play(buffer.get(), 1000);
  EXPECT_EQ(MixFrames(mixer, 10)[0], 500);
  // Has to come before the buffer is freed: a channel still playing would have the mixer read
  // released memory.
  channel.Close();
  buffer.reset();
  for (int16_t s : MixFrames(mixer, 2000)) ASSERT_EQ(s, 0);
  // Closing in the middle of a sound is not reaching its end, so no notice comes.
  EXPECT_EQ(notices, 0);
  EXPECT_FALSE(channel.IsOpen());
  channel.Play(nullptr, 0);  // ignored when closed
}

TEST(SoundMixerTest, OpenFailsWithoutMixerOrForFormatsItCannotTake) {
  TSoundChannel channel;
  EXPECT_FALSE(channel.Open(nullptr, kMixRate, 2, nullptr, nullptr));
  TSoundMixer mixer(kMixRate);
  EXPECT_FALSE(channel.Open(&mixer, 0, 2, nullptr, nullptr));
  EXPECT_FALSE(channel.Open(&mixer, 999, 2, nullptr, nullptr));
  EXPECT_FALSE(channel.Open(&mixer, 384001, 2, nullptr, nullptr));
  EXPECT_FALSE(channel.Open(&mixer, kMixRate, 0, nullptr, nullptr));
  EXPECT_FALSE(channel.Open(&mixer, kMixRate, 9, nullptr, nullptr));
  // The outermost rates and channel counts are accepted. The line after it opens the same channel
  // once more without closing it first, which is allowed.
  EXPECT_TRUE(channel.Open(&mixer, 1000, 8, nullptr, nullptr));
  EXPECT_TRUE(channel.Open(&mixer, 384000, 1, nullptr, nullptr));
}

int SignChanges(const std::vector<int16_t>& stereo, int from, int to) {
  int changes = 0;
  // Compares each frame's left side with that of the frame before. Zero counts as positive, so -3,
  // 0, 5 is one change.
  for (int i = from + 1; i < to; ++i) changes += (stereo[2 * i - 2] < 0) != (stereo[2 * i] < 0);
  return changes;
}

struct ResampleCase {
  int rate, channels;
};

TEST(SoundMixerTest, ResamplesToTheOutputRate) {
  // One second of a 441 Hz tone at each source rate must last one second at the output and keep its pitch.
  const ResampleCase cases[] = {{22050, 1}, {22050, 2}, {48000, 2}, {11025, 1}, {44100, 4}};
  for (const auto& c : cases) {
    TSoundMixer mixer(kMixRate);
    // As many frames as the source rate, which makes one second whatever the rate.
    const auto tone = SineTone(c.rate, c.channels, c.rate, 441);
    int notices = 0;
    TSoundChannel channel;
    ASSERT_TRUE(channel.Open(&mixer, c.rate, c.channels, CountNotice, &notices)) << c.rate;
    channel.Play(tone.data(), c.rate);
    // 2000 frames more than a second, so that the end is passed and the notice comes.
    const auto out = MixFrames(mixer, kMixRate + 2000);
    EXPECT_EQ(notices, 1) << c.rate;
    int last = 0;
    for (int i = 0; i < kMixRate + 2000; ++i) {
      if (out[2 * i] != 0) last = i;
    }
    EXPECT_NEAR(last, kMixRate, 200) << c.rate << " Hz, " << c.channels << " channels";
    // 441 Hz: 882 sign changes a second, on both sides alike.
    EXPECT_NEAR(SignChanges(out, 1000, 1000 + kMixRate / 2), 441, 4) << c.rate;
    // The sources have the same tone in each channel, so left and right may differ by rounding
    // only.
    EXPECT_NEAR(out[2 * 5000], out[2 * 5000 + 1], 1);
    // The amplitude survives conversion.
    int16_t peak = 0;
    // Leaves out the first 1000 frames, so the start of the conversion does not count.
    for (int i = 1000; i < 20000; ++i) peak = std::max(peak, out[2 * i]);
    EXPECT_NEAR(peak, 10000, 400) << c.rate;
  }
}

TEST(SoundMixerTest, OutputDeviceMixesInRealTime) {
  TSoundOutput output;
  ASSERT_TRUE(output.Open());
  ASSERT_NE(output.GetMixer(), nullptr);
  // Atomic because SDL calls for audio on a thread of its own, and the notice arrives there.
  std::atomic<bool> done{false};
  const auto tone = SineTone(4410, 2, kMixRate, 441);
  TSoundChannel channel;
  ASSERT_TRUE(channel.Open(
      output.GetMixer(), kMixRate, 2, [](void* flag) { static_cast<std::atomic<bool>*>(flag)->store(true); },
      &done));
  channel.Play(tone.data(), 4410);
  // Waits up to 60 seconds for a sound of a tenth of a second, so a slow machine does not fail the
  // test. The loop ends as soon as the notice arrives.
  for (int wait = 0; wait < 6000 && !done; ++wait) SDL_Delay(10);
  EXPECT_TRUE(done) << "a tenth of a second plays to its end";
  // The channel goes first, while its mixer still exists; closing the output takes the mixer away.
  channel.Close();
  output.Close();
  EXPECT_EQ(output.GetMixer(), nullptr);
}

TEST(SoundMixerTest, OutputFallsBackToTheSilentDriver) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // A copy, because the pointer from getenv may no longer hold once setenv changes the variable.
  const std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  TSoundOutput output;
  testing::internal::CaptureStderr();
  const bool opened = output.Open();
  const std::string log = testing::internal::GetCapturedStderr();
  // Put back before the first fatal assertion, which would otherwise leave the test with the
  // made-up driver still set for those that follow.
  previous ? setenv("SDL_AUDIODRIVER", saved.c_str(), 1) : unsetenv("SDL_AUDIODRIVER");
  ASSERT_TRUE(opened);
  EXPECT_NE(log.find("no audio device"), std::string::npos);
  EXPECT_GT(output.GetMixer()->GetOutputRate(), 0);
}

}  // namespace
