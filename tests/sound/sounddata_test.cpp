/*
 * Decodes generated Ogg Vorbis tones into 16-bit samples in memory and compares the result with
 * the tone that went in. The same samples then go through the spooler, which copies them out piece
 * by piece, stops or wraps at the end and can be moved to a time. Damaged headers and claims check
 * what is refused, and the read, seek and tell callbacks are also called directly. Assets are
 * written into a sandbox, which has to be rescanned before hm_open is asked for them. A file that
 * Decode turns down stays open, and the caller closes it.
 */
#include "sound/sounddata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "file/hmfile.h"
#include "sound/streamspooler.h"
#include "sound/vorbiscallbacks.h"
#include "support/filesandbox.h"
#include "support/soundfixtures.h"

namespace {

class SoundDataTest : public ::testing::Test {
 protected:
  // Writes an Ogg file of a tone into the assets and opens it.
  TFile* OpenTone(const std::string& name, int frames, int channels, int rate) {
    // Kept so that a test can compare the decoded samples with their source; the next tone
    // replaces it.
    mTone = SineTone(frames, channels, rate, 440);
    mSandbox.Write("assets/" + name, EncodeOggVorbis(mTone, channels, rate));
    mSandbox.Rescan();
    return hm_open(name.c_str(), kFileRead);
  }

  // Uses EXPECT because a function that returns a value cannot hold a fatal assertion. A failed
  // decode is recorded and the data comes back all the same, without samples.
  std::shared_ptr<TSoundData> DecodedTone(int frames, int channels, int rate) {
    auto data = std::make_shared<TSoundData>();
    TFile* file = OpenTone("tone.ogg", frames, channels, rate);
    EXPECT_TRUE(file && data->Decode(file));
    return data;
  }

  FileSandbox mSandbox;
  std::vector<int16_t> mTone;
};

// The buffer size is the sound plus a tenth of a second. For 110250 stereo frames that is 441000
// bytes of sound and 4410 * 4 = 17640 to spare, 458640 together; for the mono case it is 44100 +
// 4410 = 48510.
struct DecodeCase {
  int frames, channels, rate;
  double duration;
  int bufferSize;
};

TEST_F(SoundDataTest, DecodesWholeFileWithRoomToSpare) {
  const DecodeCase cases[] = {{110250, 2, 44100, 2.5, 458640}, {22050, 1, 22050, 1.0, 48510}};
  for (const auto& c : cases) {
    const auto data = DecodedTone(c.frames, c.channels, c.rate);
    EXPECT_EQ(data->mSampleRate, c.rate);
    EXPECT_EQ(data->mChannelCount, c.channels);
    EXPECT_DOUBLE_EQ(data->mDuration, c.duration);
    EXPECT_EQ(data->mBufferSize, c.bufferSize);
    EXPECT_EQ(data->GetDecodedBytes(), c.frames * c.channels * 2);
    // The decoded tone follows the original closely (the codec is lossy).
    const int16_t* samples = data->GetSamples();
    double error = 0, energy = 0;
    for (size_t i = 0; i < mTone.size(); ++i) {
      error += std::pow(samples[i] - mTone[i], 2);
      energy += std::pow(mTone[i], 2);
    }
    // Compares the squared error with the squared signal, so the limit does not depend on
    // loudness: the difference may carry at most a hundredth of the tone's energy.
    EXPECT_LT(error / energy, 0.01) << c.rate;
    // The spare room and the four bytes beyond stay silent.
    for (int i = data->GetDecodedBytes() / 2; i < (data->mBufferSize + 4) / 2; ++i) ASSERT_EQ(samples[i], 0);
  }
}

// A long sound decodes on a thread of its own: what it holds once done is what a decode here and now
// gives, and the progress counts it all.
TEST_F(SoundDataTest, ALongSoundDecodesInTheBackgroundToTheSameSamples) {
  // One second past kBackgroundSeconds, so that the sound counts as long. One channel at a low
  // rate keeps the encoding short.
  const int frames = int(TSoundData::kBackgroundSeconds + 1) * 11025;
  TFile* file = OpenTone("long.ogg", frames, 1, 11025);
  ASSERT_NE(file, nullptr);
  TSoundData background;
  ASSERT_TRUE(background.Decode(file, true));
  // The second decode needs a file of its own, as the background thread may still be reading from
  // the first.
  TFile* again = hm_open("long.ogg", kFileRead);
  ASSERT_NE(again, nullptr);
  TSoundData here;
  ASSERT_TRUE(here.Decode(again));
  // Without the background flag the decode is complete on return, even for a sound of this length.
  ASSERT_TRUE(here.IsDecoded());

  // Rate and duration are read while the thread may still be decoding, so they have to be set by
  // the time Decode returns.
  EXPECT_EQ(background.mSampleRate, 11025);
  EXPECT_DOUBLE_EQ(background.mDuration, here.mDuration);
  // The count may stand still between two looks but must not fall, since a reader takes what lies
  // below it as ready.
  for (int seen = 0; !background.IsDecoded(); std::this_thread::yield()) {
    const int decoded = background.GetDecodedBytes();
    ASSERT_GE(decoded, seen);
    seen = decoded;
  }
  EXPECT_EQ(background.GetDecodedBytes(), frames * 2);
  EXPECT_EQ(here.GetDecodedBytes(), frames * 2);
  EXPECT_EQ(background.mBufferSize, here.mBufferSize);
  // Comparable only now that IsDecoded has been seen true. The four bytes beyond the buffer are
  // part of the comparison.
  EXPECT_EQ(std::memcmp(background.GetSamples(), here.GetSamples(), here.mBufferSize + 4), 0);
}

TEST_F(SoundDataTest, ASoundGoingWhileItDecodesStopsItsDecoding) {
  TFile* file = OpenTone("long.ogg", int(TSoundData::kBackgroundSeconds + 1) * 11025, 1, 11025);
  ASSERT_NE(file, nullptr);
  auto data = std::make_unique<TSoundData>();
  ASSERT_TRUE(data->Decode(file, true));
  // Destroys the data while its thread may still be writing into the buffer. No expectation
  // follows: the test passes when the destructor returns and nothing crashes.
  data.reset();
}

TEST_F(SoundDataTest, SourceWithoutSeekingGrowsItsBuffer) {
  TFile* file = OpenTone("tone.ogg", 3 * 44100, 2, 44100);
  ASSERT_NE(file, nullptr);
  ov_callbacks callbacks = HmOggCallbacks();
  callbacks.seek_func = nullptr;  // no length known in advance
  TSoundData data;
  ASSERT_TRUE(data.Decode(file, callbacks));
  EXPECT_EQ(data.GetDecodedBytes(), 3 * 44100 * 4);
  // With no length to plan by, the buffer ends up exactly as large as the sound, 529200 bytes,
  // without the tenth of a second that a seekable file gets.
  EXPECT_EQ(data.mBufferSize, data.GetDecodedBytes());
  // The duration comes out right although the length could not be asked for beforehand.
  EXPECT_DOUBLE_EQ(data.mDuration, 3.0);
}

struct PlayableCase {
  const char* what;
  std::string bytes;
  bool playable;
};

TEST_F(SoundDataTest, SoundsTheMixerCannotPlayAreRefused) {
  // Ten seconds at 8000 Hz: two pages of sound, so that the last one's claim counts.
  const std::string tone = EncodeOggVorbis(SineTone(80000, 1, 8000, 440), 1, 8000);
  // The sample rates 1000 and 384000 are the outermost ones accepted, and their neighbours 999 and
  // 384001 are refused. The granule of the last page sets the claimed length: 3601 * 8000 stands
  // for 3601 seconds at 8000 Hz.
  const PlayableCase cases[] = {
      {"999 Hz", WithSampleRate(tone, 999), false},
      {"1000 Hz", WithSampleRate(tone, 1000), true},
      {"384000 Hz", WithSampleRate(tone, 384000), true},
      {"384001 Hz", WithSampleRate(tone, 384001), false},
      {"2000000000 Hz", WithSampleRate(tone, 2000000000), false},
      {"4294967295 Hz", WithSampleRate(tone, 4294967295u), false},
      {"a claimed hour and a second", WithLastGranule(tone, 3601LL * 8000), false},
      {"a claimed 100 years", WithLastGranule(tone, 143482224164961LL), false},
  };
  for (const auto& c : cases) {
    mSandbox.Write("assets/claims.ogg", c.bytes);
    mSandbox.Rescan();
    TFile* file = hm_open("claims.ogg", kFileRead);
    ASSERT_NE(file, nullptr);
    TSoundData data;
    testing::internal::CaptureStderr();
    const bool decoded = data.Decode(file);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(decoded, c.playable) << c.what;
    // The rest applies to refused files only, which stay with the caller.
    if (decoded) continue;
    // A refusal is logged, leaves no samples behind and does not close the file.
    EXPECT_NE(message.find("refused"), std::string::npos) << c.what;
    EXPECT_EQ(data.GetSamples(), nullptr) << c.what;
    EXPECT_TRUE(file->IsOpen()) << c.what;
    hm_close(file);
  }
}

TEST_F(SoundDataTest, BufferHoldsWhatTheFileHoldsNotWhatItClaims) {
  const std::string tenSeconds = EncodeOggVorbis(SineTone(80000, 1, 8000, 440), 1, 8000);
  // Ten seconds of sound that claim to be 600. A buffer sized by the claim would take 9600000
  // bytes, while the samples need about 160000.
  mSandbox.Write("assets/claims.ogg", WithLastGranule(tenSeconds, 600LL * 8000));
  mSandbox.Rescan();
  TSoundData data;
  ASSERT_TRUE(data.Decode(hm_open("claims.ogg", kFileRead)));
  EXPECT_DOUBLE_EQ(data.mDuration, 600.0);               // what the decoder reports
  EXPECT_NEAR(data.GetDecodedBytes(), 80000 * 2, 1024);  // the claim no longer trims the last block
  EXPECT_NEAR(data.mBufferSize - data.GetDecodedBytes(), 800 * 2, 1);  // 0.1 s to spare
}

TEST_F(SoundDataTest, RefusedFileStaysOpenForTheCaller) {
  // No Ogg stream at all, so the decoder fails at opening rather than at a check of rate or
  // length.
  mSandbox.Write("assets/noise.ogg", std::string(5000, 'x'));
  mSandbox.Rescan();
  TFile* file = hm_open("noise.ogg", kFileRead);
  ASSERT_NE(file, nullptr);
  TSoundData data;
  EXPECT_FALSE(data.Decode(file));
  EXPECT_EQ(data.GetSamples(), nullptr);
  EXPECT_TRUE(file->IsOpen());
  hm_close(file);
}

TEST_F(SoundDataTest, ReadCallbackCountsWholeItemsOnly) {
  mSandbox.Write("assets/ten.bin", "0123456789");
  mSandbox.Rescan();
  TFile* file = hm_open("ten.bin", kFileRead);
  char buffer[12] = {};
  // Ten bytes hold three whole items of three. The position stops at 9, so the byte left over is
  // not consumed.
  EXPECT_EQ(hm_read_func(buffer, 3, 4, file), 3u);
  EXPECT_EQ(hm_tell_func(file), 9);
  EXPECT_EQ(std::string(buffer, 9), "012345678");
  hm_close_func(file);
}

struct SeekCase {
  long start;
  ogg_int64_t offset;
  int origin;
  int result;
  long position;
};

TEST_F(SoundDataTest, SeekCallbackOriginsAndFailures) {
  mSandbox.Write("assets/ten.bin", "0123456789");
  mSandbox.Rescan();
  // From position 5 in a ten-byte file, a target from 0 to 10 is accepted, the end itself
  // included. Targets 11 and -1 fail with -1 and leave the position at 5.
  const SeekCase cases[] = {
      {5, 2, SEEK_SET, 0, 2},   {5, 2, SEEK_CUR, 0, 7},   {5, -3, SEEK_END, 0, 7}, {5, 10, SEEK_SET, 0, 10},
      {5, 11, SEEK_SET, -1, 5}, {5, -6, SEEK_CUR, -1, 5}, {5, 1, SEEK_END, -1, 5},
  };
  for (const auto& c : cases) {
    TFile* file = hm_open("ten.bin", kFileRead);
    hm_seek(file, c.start, kSeekStart);
    EXPECT_EQ(hm_seek_func(file, c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
    EXPECT_EQ(hm_tell_func(file), c.position) << c.offset << " from " << c.origin;
    hm_close_func(file);
  }
  // Without a file both callbacks report failure instead of reading through the null pointer.
  EXPECT_EQ(hm_seek_func(nullptr, 0, SEEK_SET), -1);
  EXPECT_EQ(hm_tell_func(nullptr), -1);
}

TEST_F(SoundDataTest, SpoolerDeliversWrapsAndStops) {
  const auto data = DecodedTone(44100, 2, 44100);
  const int total = data->GetDecodedBytes();
  const char* bytes = data->GetSampleBytes();
  TMemSpooler spooler(data);
  EXPECT_FLOAT_EQ(spooler.GetLength(), 1.0f);
  std::vector<char> out(1000);
  unsigned delivered = 0;

  // 200 bytes before the end, without loop: 200 delivered, the rest zero.
  ASSERT_TRUE(spooler.StreamToBuffer(total - 200, std::vector<char>(total).data(), &delivered, false));
  // The false return comes together with the last 200 bytes, so a caller still has to use what was
  // delivered.
  EXPECT_FALSE(spooler.StreamToBuffer(1000, out.data(), &delivered, false));
  EXPECT_EQ(delivered, 200u);
  EXPECT_EQ(std::string(out.data(), 200), std::string(bytes + total - 200, 200));
  EXPECT_EQ(std::string(out.data() + 200, 800), std::string(800, '\0'));

  // The same with loop: 200 from the end, 800 from the start.
  spooler.Reset();
  ASSERT_TRUE(spooler.StreamToBuffer(total - 200, std::vector<char>(total).data(), &delivered, true));
  EXPECT_TRUE(spooler.StreamToBuffer(1000, out.data(), &delivered, true));
  EXPECT_EQ(delivered, 1000u);
  // 1000 bytes asked for, less the 200 left before the end, puts the position 800 bytes into the
  // second round.
  EXPECT_EQ(spooler.GetPosition(), 800);
  EXPECT_EQ(std::string(out.data() + 200, 800), std::string(bytes, 800));

  spooler.SetPosition(0.5f);
  // Half a second of 44100 stereo frames at four bytes each: 22050 * 4 = 88200.
  EXPECT_EQ(spooler.GetPosition(), 88200);
  spooler.Reset();
  EXPECT_EQ(spooler.GetPosition(), 0);
}

TEST_F(SoundDataTest, SpoolerPositionAndEmptyData) {
  const auto data = DecodedTone(2 * 44100, 2, 44100);
  TMemSpooler spooler(data);
  spooler.SetPosition(1.5f);
  EXPECT_EQ(spooler.GetPosition(), 264600);
  // A time outside the sound stays within its samples.
  spooler.SetPosition(-1.0f);
  EXPECT_EQ(spooler.GetPosition(), 0);
  // This time would give a byte position far beyond 32 bits; it has to end at the sound's end and
  // not wrap round.
  spooler.SetPosition(1e10f);
  EXPECT_EQ(spooler.GetPosition(), data->GetDecodedBytes());

  // A sound of no length: looping cannot go round.
  const auto none = DecodedTone(0, 2, 44100);
  TMemSpooler empty(none);
  char out[16];
  // Starts at a value that cannot be right, so that the test sees the spooler write the 0.
  unsigned delivered = 99;
  EXPECT_FALSE(empty.StreamToBuffer(16, out, &delivered, true));
  EXPECT_EQ(delivered, 0u);

  // Data gone: nothing to read.
  TMemSpooler orphan(std::make_shared<TSoundData>());
  EXPECT_FALSE(orphan.StreamToBuffer(16, out, &delivered, false));
  EXPECT_EQ(orphan.GetLength(), 0.0f);
}

}  // namespace
