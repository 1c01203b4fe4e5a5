#include "sound/sounddata.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/debug.h"
#include "sound/sound.h"
#include "sound/soundmanager.h"
#include "sound/soundmixer.h"
#include "sound/soundstream.h"
#include "sound/vorbiscallbacks.h"

namespace {
// The buffer holds what was decoded and this much more, in seconds (single precision, as stored), but
// never more than the file claims.
constexpr float kSpareSeconds = 0.1f;
// The buffer starts at this many seconds (or the claimed length when shorter) and doubles as it fills, so
// a file claiming more than it holds costs no more than what it holds.
constexpr long kFirstBufferSeconds = 4;
// The longest sound decoded whole; the samples' byte counts must also fit an int.
constexpr double kMaxSeconds = 3600;
constexpr long kMaxBytes = std::numeric_limits<int>::max() - 8;

// Samples holding bytes and the four zero bytes after them.
size_t RoomFor(long bytes) {
  return static_cast<size_t>((bytes + 4 + 1) / 2);
}
}  // namespace

bool TSoundData::Decode(TFile* file) {
  return Decode(file, HmOggCallbacks());
}

bool TSoundData::Decode(void* source, const ov_callbacks& callbacks) {
  OggVorbis_File decoder{};
  if (ov_open_callbacks(source, &decoder, nullptr, 0, callbacks) < 0) return false;
  const long decoded = DecodeAll(decoder);
  if (decoded < 0) {
    decoder.callbacks.close_func = nullptr;  // a refused file stays the caller's to close
    ov_clear(&decoder);
    mSamples = {};
    return false;
  }
  mDecodedBytes = static_cast<int>(decoded);
  ov_clear(&decoder);  // closes the source through its close callback
  return true;
}

long TSoundData::DecodeAll(OggVorbis_File& decoder) {
  const vorbis_info* info = ov_info(&decoder, -1);
  if (info->rate < TSoundMixer::kMinInputRate || info->rate > TSoundMixer::kMaxInputRate ||
      info->channels < 1 || info->channels > TSoundMixer::kMaxInputChannels) {
    WriteDbg("Sound %s refused: %d channels at %ld Hz cannot be played (%d to %d Hz, up to %d channels)",
             mName.c_str(), info->channels, info->rate, TSoundMixer::kMinInputRate,
             TSoundMixer::kMaxInputRate, TSoundMixer::kMaxInputChannels);
    return -1;
  }
  mSampleRate = static_cast<int>(info->rate);
  mChannelCount = info->channels;
  const long bytesPerSecond = 2L * mChannelCount * mSampleRate;
  const long maxBytes = std::min(static_cast<long>(kMaxSeconds * bytesPerSecond), kMaxBytes);
  mDuration = ov_time_total(&decoder, -1);
  // A stream that cannot seek has no known length: its buffer then grows up to the longest sound.
  const bool knownLength = mDuration >= 0;
  if (knownLength && mDuration > kMaxSeconds) {
    WriteDbg("Sound %s refused: it claims %.0f seconds, over %.0f", mName.c_str(), mDuration, kMaxSeconds);
    return -1;
  }
  const long claimed = knownLength ? static_cast<long>((mDuration + static_cast<double>(kSpareSeconds)) *
                                                       mChannelCount * mSampleRate * 2)
                                   : maxBytes;
  const long limit = std::min(claimed, maxBytes);
  long size = std::min(limit, kFirstBufferSeconds * bytesPerSecond);
  mSamples.assign(RoomFor(size), 0);

  long decoded = 0;
  int section = -1;
  while (true) {
    if (decoded >= size) {
      if (size >= limit) break;
      size = std::min(size * 2, limit);
      mSamples.resize(RoomFor(size), 0);
    }
    const long got =
        ov_read(&decoder, SampleBytes() + decoded, static_cast<int>(size - decoded), 0, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a damaged page: skip it and go on
    if (got <= 0) break;           // the end, or damage the decoder cannot pass
    decoded += got;
  }
  if (!knownLength && decoded >= maxBytes) {
    WriteDbg("Sound %s refused: it plays longer than %.0f seconds", mName.c_str(), kMaxSeconds);
    return -1;
  }

  if (knownLength) {
    size = std::min(
        limit, decoded + static_cast<long>(std::ceil(static_cast<double>(kSpareSeconds) * bytesPerSecond)));
  } else {
    size = decoded;
    mDuration = static_cast<double>(decoded) / bytesPerSecond;
  }
  mSamples.resize(RoomFor(size), 0);
  mBufferSize = static_cast<int>(size);
  return decoded;
}

void TSoundData::StreamFinished(TSoundStream* stream) {
  // A callback may release the last holder of the sound; this data must outlive the step.
  std::shared_ptr<TAsset> keepOwner = mOwner ? mOwner->weak_from_this().lock() : nullptr;
  const bool shuttingDown = stream->GetSoundManager()->IsShuttingDown();
  const std::shared_ptr<TSoundInstance> instance = stream->GetInstance().lock();
  if (!instance) return;
  mInstances.erase(instance);
  // An instance whose chained sound has started goes on there; it ends with the chain.
  if (instance->mStream && instance->mStream != stream) return;

  const std::shared_ptr<TSound> nextSound = instance->mNextSound.lock();
  instance->mNextSound.reset();
  if (TSoundCallBack* callback = instance->mCallback) {
    callback->mInstances.erase(instance);
    if (!shuttingDown) callback->OnComplete(instance, nextSound);
  }
}
