#include "sound/sounddata.h"

#include <algorithm>

#include "sound/sound.h"
#include "sound/soundmanager.h"
#include "sound/soundstream.h"
#include "sound/vorbiscallbacks.h"

namespace {
// The buffer holds the file's length and this much more, in seconds (single precision, as stored).
constexpr float kSpareSeconds = 0.1f;
// When the file does not tell its length, the buffer starts at this many seconds and doubles.
constexpr int kUnknownLengthSeconds = 4;
}  // namespace

void TSoundData::Reserve(long bytes) {
  mSamples.assign((bytes + 4 + 1) / 2, 0);
}

bool TSoundData::Decode(TFile* file) {
  return Decode(file, HmOggCallbacks());
}

bool TSoundData::Decode(void* source, const ov_callbacks& callbacks) {
  OggVorbis_File decoder{};
  if (ov_open_callbacks(source, &decoder, nullptr, 0, callbacks) < 0) return false;

  const vorbis_info* info = ov_info(&decoder, -1);
  mSampleRate = static_cast<int>(info->rate);
  mChannelCount = info->channels;
  const long bytesPerSecond = 2L * mChannelCount * mSampleRate;
  mDuration = ov_time_total(&decoder, -1);
  // A stream that cannot seek has no known length: its buffer then grows as it is decoded.
  const bool knownLength = mDuration >= 0;
  long size = knownLength ? static_cast<long>((mDuration + static_cast<double>(kSpareSeconds)) *
                                              mChannelCount * mSampleRate * 2)
                          : kUnknownLengthSeconds * bytesPerSecond;
  Reserve(std::max(size, 0L));

  long decoded = 0;
  int section = -1;
  while (true) {
    if (decoded >= size) {
      if (knownLength) break;
      size *= 2;
      mSamples.resize((size + 4 + 1) / 2, 0);
    }
    const long got =
        ov_read(&decoder, SampleBytes() + decoded, static_cast<int>(size - decoded), 0, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a damaged page: skip it and go on
    if (got <= 0) break;           // the end, or damage the decoder cannot pass
    decoded += got;
  }

  if (!knownLength) {
    size = decoded;
    mDuration = bytesPerSecond ? static_cast<double>(decoded) / bytesPerSecond : 0;
  }
  mBufferSize = static_cast<int>(size);
  mDecodedBytes = static_cast<int>(decoded);
  ov_clear(&decoder);  // closes the source through its close callback
  return true;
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
