#pragma once

#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "core/str.h"

class TFile;
class TSound;
class TSoundInstance;
class TSoundStream;

// Told once by each stream, on the main thread, when the stream has finished or is destroyed.
class TStreamNotify {
 public:
  virtual ~TStreamNotify() = default;
  virtual void StreamFinished(TSoundStream* stream) = 0;
};

// How far the samples of a sound are decoded: the frames ready at the start of its buffer, and whether
// that count is final. A sound decoded in the background raises them as it goes; the mixer reads them on
// the audio thread, so a sound plays while the rest of it is still being decoded.
struct TDecodeProgress {
  std::atomic<int> frames{0};
  std::atomic<bool> done{false};
};

// The decoded samples of one sound, what its streams need to play them, and the sound's playing
// instances. Streams and spoolers hold it weakly; it lives as long as its sound.
class TSoundData : public TStreamNotify {
 public:
  // Sounds longer than this (music) may decode on a thread of their own.
  static constexpr double kBackgroundSeconds = 5;

  TSoundData() = default;
  // Stops a decoding still running.
  ~TSoundData() override;
  TSoundData(const TSoundData&) = delete;
  TSoundData& operator=(const TSoundData&) = delete;

  // Decodes a whole Ogg Vorbis file opened for reading. With background, a long sound decodes on a
  // thread of its own once Decode has read its format, and plays as it decodes. On success the file has
  // been read and closed; false when the decoder refuses it or the sound cannot be played (a rate or
  // channel count the mixer does not take, longer than an hour), and the file is still the caller's to
  // close.
  bool Decode(TFile* file, bool background = false);
  // Decodes, here and now, from any source vorbisfile can read through callbacks (a source that cannot
  // seek gives no length, and the buffer then grows as it is decoded).
  bool Decode(void* source, const ov_callbacks& callbacks);

  // The completion step of a stream of this sound: the instance leaves its callback and this data, and
  // the callback hears of it unless the sound manager is shutting down.
  void StreamFinished(TSoundStream* stream) override;

  // Signed 16-bit little-endian samples, channels interleaved; null until decoded. Only the frames that
  // the progress counts are ready.
  const int16_t* GetSamples() const { return mSamples.get(); }
  const char* GetSampleBytes() const { return reinterpret_cast<const char*>(GetSamples()); }
  const TDecodeProgress& GetProgress() const { return mProgress; }
  bool IsDecoded() const { return mProgress.done.load(std::memory_order_acquire); }
  // The bytes decoded so far: all of them once IsDecoded().
  int GetDecodedBytes() const;

  std::set<std::shared_ptr<TSoundInstance>> mInstances;  // playing; held here until they end
  int mSoundType = 0;
  int mSampleRate = 0;
  int mChannelCount = 0;
  double mDuration = 0;  // seconds
  // Final once IsDecoded(): the bytes of samples and silence after them (4 more are allocated, zero).
  int mBufferSize = 0;
  str mName;
  TSound* mOwner = nullptr;  // cleared when the sound starts to go

 private:
  // Reads the format and the claimed length; false (with a message) for a sound that is refused.
  bool ReadFormat(OggVorbis_File& decoder);
  // Decodes into a buffer that grows as it fills; false (with a message) for a sound that is refused.
  bool DecodeAll(OggVorbis_File& decoder);
  // Decodes into the room made for the claimed length, raising the progress; on the decoding thread.
  void DecodeInto(OggVorbis_File* decoder);
  // Room for that many bytes and the four zero bytes after them, uninitialised but for the first kept
  // bytes, which are kept; false (with a message) when there is no memory for it.
  bool Reserve(long bytes, long kept);
  // The silence the buffer holds after a sound of known length.
  long SpareBytes() const;
  // Sets the final sizes, silences the room after the decoded bytes and publishes the progress.
  void Finish(long decoded, long size);

  long mClaimedBytes = 0;  // by the file, with the spare room; -1 when the file cannot tell
  long mLimitBytes = 0;    // the most the buffer may hold
  std::unique_ptr<int16_t[]> mSamples;
  TDecodeProgress mProgress;
  std::atomic<bool> mCancelled{false};
  std::thread mDecoder;
};
