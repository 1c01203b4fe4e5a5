/*
 * Feeds hmsynth small text scores and WAV recordings, then measures the Ogg file it writes. The
 * fixture's Synth and Decode share one sandbox and the fixed name out.ogg, so Decode reports on
 * whatever the last successful run left there. Decoded turns the samples into length, peak and
 * smoothness, which the tests compare within tolerances instead of matching samples exactly. Bad
 * input is checked by exit status and, for scores, by the message printed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "file/hmfile.h"
#include "sound/sounddata.h"
#include "support/filesandbox.h"
#include "support/soundfixtures.h"
#include "support/toolrun.h"

namespace {

struct Decoded {
  int rate = 0, channels = 0;
  std::vector<int16_t> samples;

  // samples interleaves the channels, so dividing by channels gives frames: 13230 mono samples at
  // 44100 Hz last 0.3 s.
  double Seconds() const { return double(samples.size()) / channels / rate; }
  double PeakDb() const {
    // Starting at 1 keeps log10 away from zero: pure silence reads as about -90 dB instead of
    // minus infinity. Widening to int lets -32768 count as a full 32768, which is 0 dB.
    int peak = 1;
    for (int16_t sample : samples) peak = std::max(peak, std::abs(int(sample)));
    return 20 * std::log10(peak / 32768.0);
  }
  // The largest jump between neighbouring frames of the first channel, from the last frame round to the
  // first when wrap is set.
  int LargestStep(bool wrap) const {
    int largest = 0;
    const size_t frames = samples.size() / channels;
    for (size_t i = 1; i < frames; ++i) {
      largest = std::max(largest, std::abs(samples[i * channels] - samples[(i - 1) * channels]));
    }
    // With wrap set the loop's result is dropped and only the step across the seam is returned, so
    // a caller can compare the seam with the steps inside the sound.
    return wrap ? std::abs(samples[0] - samples[(frames - 1) * channels]) : largest;
  }
};

// Runs hmsynth on a description and decodes what it wrote with the game's decoder.
class HmsynthTest : public ::testing::Test {
 protected:
  int Synth(const std::string& score, std::string* output = nullptr) {
    const std::string source = sandbox.Write("score.synth", score);
    // Error output is merged into standard output so that a caller passing output also receives
    // the tool's complaints.
    return RunTool("hmsynth", source + " " + sandbox.Assets("out.ogg") + " 2>&1", output);
  }
  Decoded Decode() {
    // hmsynth wrote the file from outside this process, so the sandbox is rescanned before the
    // file is opened by its resource name.
    sandbox.Rescan();
    TFile* file = hm_open("out.ogg", kFileRead);
    TSoundData data;
    Decoded decoded;
    if (!file || !data.Decode(file)) {
      hm_close(file);
      ADD_FAILURE() << "out.ogg does not decode";
      return decoded;
    }
    decoded.rate = data.mSampleRate;
    decoded.channels = data.mChannelCount;
    // The decoder counts bytes; each 16-bit sample takes two.
    decoded.samples.assign(data.GetSamples(), data.GetSamples() + data.GetDecodedBytes() / 2);
    return decoded;
  }

  FileSandbox sandbox;
};

TEST_F(HmsynthTest, AnEffectHasItsLengthAndPeak) {
  ASSERT_EQ(Synth("step 0.05\nlength 0.3\npeak -3\n"
                  "instrument pop\n  wave fm 2 3 0.05\n  decay 0.1\n  sustain 0\n  bend 7 0.05\n"
                  "part pop\n  C5 . E5:0.5 G5\n"),
            0);
  const Decoded sound = Decode();
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.rate, 44100);
  // The length line decides the duration: four entries at 0.05 s each would fill only 0.2 s.
  EXPECT_NEAR(sound.Seconds(), 0.3, 0.001);
  EXPECT_NEAR(sound.PeakDb(), -3, 1.0);
}

TEST_F(HmsynthTest, ALoopLastsItsPartsAndJoinsWithoutAJump) {
  // A sustained tone with reverb across the loop point: the tail folded back makes the join smooth.
  ASSERT_EQ(Synth("tempo 120\nsteps 2\nchannels 2\npeak -6\nreverb 0.3 0.5\nloop\n"
                  "instrument pad\n  wave triangle\n  attack 0.05\n  sustain 1\n  release 0.5\n"
                  "part pad\n| A3 - - - - - - - | E4 - - - - - - - |\n"),
            0);
  const Decoded music = Decode();
  EXPECT_EQ(music.channels, 2);
  // At tempo 120 a beat lasts 0.5 s, and two steps to the beat make 0.25 s each; 16 steps give 4
  // s. The release and the reverb must not lengthen the loop.
  EXPECT_NEAR(music.Seconds(), 4.0, 0.001);
  EXPECT_NEAR(music.PeakDb(), -6, 1.0);
  // The seam may be no rougher than the steepest step within the music, give or take 64 of 32768
  // sample units.
  EXPECT_LE(music.LargestStep(true), music.LargestStep(false) + 64);
}

TEST_F(HmsynthTest, MistakesNameTheirLine) {
  struct Case {
    const char* score;
    const char* message;
  };
  // Lines are counted from 1. A score holding nothing but a comment has no line to blame, so its
  // message carries no number.
  const Case cases[] = {
      {"instrument a\npart b\n", "line 2: no instrument b"},
      {"instrument a\npart a\n  C4 H9\n", "line 3: not a note: H9"},
      {"tempo fast\n", "line 1: unknown line or missing number: tempo"},
      {"channels 3\n", "line 1: setting out of range: channels"},
      {"instrument a\n  wave organ\n", "line 2: unknown wave organ"},
      {"# only a comment\n", "the sound is empty"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Synth(c.score, &output), 1) << c.score;
    // A substring search leaves the tool free to print other text around the message.
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
  EXPECT_EQ(RunTool("hmsynth", "2>/dev/null"), 2);
}

// Builds a mono 16-bit PCM file in memory. The helpers emit little-endian bytes, and their brace
// lists keep zero bytes: u16(1) gives 01 00. The samples are copied as they lie in memory, so the
// host must be little-endian too.
std::string Wav(const std::vector<int16_t>& samples, int rate) {
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const std::string data(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
  // The data size is left unknown, as espeak-ng leaves it when it writes to a file.
  return "RIFF" + u32(0xFFFFFFFF) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) +
         u16(2) + u16(16) + "data" + u32(0xFFFFFFFF) + data;
}

TEST_F(HmsynthTest, AVoiceLineIsTrimmedAndLevelled) {
  std::vector<int16_t> recording(22050, 0);
  const std::vector<int16_t> quiet = SineTone(11025, 1, 22050, 300.0, 1500);
  // The tone goes into the middle of one second of silence, making 1.5 s: half a second each of
  // silence, tone and silence.
  recording.insert(recording.begin() + 11025, quiet.begin(), quiet.end());
  const std::string wav = sandbox.Write("line.wav", Wav(recording, 22050));
  ASSERT_EQ(RunTool("hmsynth", "--voice " + wav + " " + sandbox.Assets("out.ogg")), 0);
  const Decoded voice = Decode();
  EXPECT_EQ(voice.rate, 22050);
  EXPECT_NEAR(voice.Seconds(), 0.54, 0.03);   // the half second of speech and a breath of room around it
  EXPECT_NEAR(voice.PeakDb(), -17 + 3, 1.0);  // a sine's peak lies 3 dB over its loudness

  EXPECT_EQ(RunTool("hmsynth", "--voice " + sandbox.Write("bad.wav", "RIFF") + " x.ogg 2>/dev/null"), 1);
  // A recording of pure silence is well formed but has no speech to keep or level, so the tool
  // must fail.
  const std::string silent = sandbox.Write("silent.wav", Wav(std::vector<int16_t>(100, 0), 22050));
  EXPECT_EQ(RunTool("hmsynth", "--voice " + silent + " " + sandbox.Assets("out.ogg") + " 2>/dev/null"), 1);
}

}  // namespace
