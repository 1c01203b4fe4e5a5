#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>
#include <set>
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

// The decoded samples of one sound, what its streams need to play them, and the sound's playing
// instances. Streams and spoolers hold it weakly; it lives as long as its sound.
class TSoundData : public TStreamNotify {
 public:
  TSoundData() = default;
  TSoundData(const TSoundData&) = delete;
  TSoundData& operator=(const TSoundData&) = delete;

  // Decodes a whole Ogg Vorbis file opened for reading. On success the decoder has closed and freed the
  // file; false when the decoder refuses it or the sound cannot be played (a rate or channel count the
  // mixer does not take, longer than an hour), and the file is still the caller's to close.
  bool Decode(TFile* file);
  // The same from any source vorbisfile can read through callbacks (a source that cannot seek gives no
  // length, and the buffer then grows as it is decoded).
  bool Decode(void* source, const ov_callbacks& callbacks);

  // The completion step of a stream of this sound: the instance leaves its callback and this data, and
  // the callback hears of it unless the sound manager is shutting down.
  void StreamFinished(TSoundStream* stream) override;

  // Signed 16-bit little-endian samples, channels interleaved; null until decoded.
  const int16_t* GetSamples() const { return mSamples.empty() ? nullptr : mSamples.data(); }
  const char* GetSampleBytes() const { return reinterpret_cast<const char*>(GetSamples()); }

  std::set<std::shared_ptr<TSoundInstance>> mInstances;  // playing; held here until they end
  int mSoundType = 0;
  int mSampleRate = 0;
  int mChannelCount = 0;
  double mDuration = 0;  // seconds
  int mBufferSize = 0;   // bytes of samples and silence after them (4 more are allocated, zero)
  int mDecodedBytes = 0;
  str mName;
  TSound* mOwner = nullptr;  // cleared when the sound starts to go

 private:
  char* SampleBytes() { return reinterpret_cast<char*>(mSamples.data()); }
  // Decodes into the buffer, growing it as it fills; the bytes decoded, or -1 (with a message) for a sound
  // that is refused.
  long DecodeAll(OggVorbis_File& decoder);

  std::vector<int16_t> mSamples;
};
