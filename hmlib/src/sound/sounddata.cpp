#include "sound/sounddata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "core/closing.h"
#include "core/debug.h"
#include "core/runcharge.h"
#include "file/hmfile.h"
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
// A sound decoded in the background gets room for its whole claimed length at once, since the buffer
// cannot move while it plays: only up to this size (over six minutes of CD stereo). Room the samples do
// not fill is never touched.
constexpr long kMaxBackgroundBytes = 64L << 20;
// The largest compressed file read.
constexpr long kMaxFileBytes = 256L << 20;
// The decoding thread tells the mixer of its progress after this many bytes.
constexpr long kProgressStep = 64L << 10;

// Samples holding bytes and the four zero bytes after them.
size_t RoomFor(long bytes) {
  return static_cast<size_t>((bytes + 4 + 1) / 2);
}

// The whole file from its start; false when it cannot be read.
bool ReadWhole(TFile* file, std::vector<char>* bytes) {
  const long size = file->Size();
  if (size <= 0 || size > kMaxFileBytes) return false;
  bytes->resize(static_cast<size_t>(size));
  file->Seek(0, kSeekStart);
  return file->Read(bytes->data(), static_cast<unsigned long>(size)) == static_cast<unsigned long>(size);
}
}  // namespace

TSoundData::~TSoundData() {
  mCancelled = true;
  if (mDecoder.joinable()) mDecoder.join();
}

int TSoundData::GetDecodedBytes() const {
  return mProgress.frames.load(std::memory_order_acquire) * 2 * mChannelCount;
}

bool TSoundData::Decode(TFile* file, bool background) {
  // Read whole, the file is all in memory: a decoding thread needs nothing of the file layer.
  auto source = std::make_unique<TOggMemory>();
  const bool read = ReadWhole(file, &source->bytes);
  TRunCharge::Add(int64_t(source->bytes.size()) * TRunCharge::kFileByte);
  if (!read) return false;
  auto decoder = std::make_unique<OggVorbis_File>();
  if (ov_open_callbacks(source.get(), decoder.get(), nullptr, 0, OggMemoryCallbacks()) < 0) return false;
  source.release();  // the decoder closes it
  bool ready = ReadFormat(*decoder);
  if (ready) {
    background = background && mClaimedBytes >= 0 && mDuration > kBackgroundSeconds &&
                 mClaimedBytes <= kMaxBackgroundBytes;
    // What the thread will decode is asked now, at the length the file claims.
    if (background) TRunCharge::Add(int64_t(mClaimedBytes) * TRunCharge::kSoundByte);
    ready = background ? Reserve(mClaimedBytes, 0) : DecodeAll(*decoder);
  }
  if (!ready || !background) {
    ov_clear(decoder.get());
    if (!ready) {
      mSamples.reset();
      return false;
    }
  }
  hm_close(file);
  if (background) {
    mDecoder = std::thread([this, decoding = decoder.release()] {
      DecodeInto(decoding);
      ov_clear(decoding);
      delete decoding;
    });
  }
  return true;
}

bool TSoundData::Decode(void* source, const ov_callbacks& callbacks) {
  OggVorbis_File decoder{};
  if (ov_open_callbacks(source, &decoder, nullptr, 0, callbacks) < 0) return false;
  if (!ReadFormat(decoder) || !DecodeAll(decoder)) {
    decoder.callbacks.close_func = nullptr;  // a refused file stays the caller's to close
    ov_clear(&decoder);
    mSamples.reset();
    return false;
  }
  ov_clear(&decoder);  // closes the source through its close callback
  return true;
}

bool TSoundData::ReadFormat(OggVorbis_File& decoder) {
  const vorbis_info* info = ov_info(&decoder, -1);
  if (info->rate < TSoundMixer::kMinInputRate || info->rate > TSoundMixer::kMaxInputRate ||
      info->channels < 1 || info->channels > TSoundMixer::kMaxInputChannels) {
    WriteDbg("Sound %s refused: %d channels at %ld Hz cannot be played (%d to %d Hz, up to %d channels)",
             mName.c_str(), info->channels, info->rate, TSoundMixer::kMinInputRate,
             TSoundMixer::kMaxInputRate, TSoundMixer::kMaxInputChannels);
    return false;
  }
  mSampleRate = static_cast<int>(info->rate);
  mChannelCount = info->channels;
  const long bytesPerSecond = 2L * mChannelCount * mSampleRate;
  mLimitBytes = std::min(static_cast<long>(kMaxSeconds * bytesPerSecond), kMaxBytes);
  mDuration = ov_time_total(&decoder, -1);
  // A stream that cannot seek has no known length: its buffer then grows up to the longest sound.
  if (mDuration < 0) {
    mClaimedBytes = -1;
    return true;
  }
  if (mDuration > kMaxSeconds) {
    WriteDbg("Sound %s refused: it claims %.0f seconds, over %.0f", mName.c_str(), mDuration, kMaxSeconds);
    return false;
  }
  mClaimedBytes = std::min(
      static_cast<long>((mDuration + static_cast<double>(kSpareSeconds)) * mChannelCount * mSampleRate * 2),
      mLimitBytes);
  return true;
}

bool TSoundData::DecodeAll(OggVorbis_File& decoder) {
  const long bytesPerSecond = 2L * mChannelCount * mSampleRate;
  const bool knownLength = mClaimedBytes >= 0;
  const long limit = knownLength ? mClaimedBytes : mLimitBytes;
  long size = std::min(limit, kFirstBufferSeconds * bytesPerSecond);
  if (!Reserve(size, 0)) return false;

  long decoded = 0;
  int section = -1;
  while (true) {
    if (decoded >= size) {
      if (size >= limit) break;
      size = std::min(size * 2, limit);
      if (!Reserve(size, decoded)) return false;
    }
    const long got = ov_read(&decoder, reinterpret_cast<char*>(mSamples.get()) + decoded,
                             static_cast<int>(size - decoded), 0, 2, 1, &section);
    if (got == OV_HOLE) continue;  // a damaged page: skip it and go on
    if (got <= 0) break;           // the end, or damage the decoder cannot pass
    decoded += got;
  }
  TRunCharge::Add(int64_t(decoded) * TRunCharge::kSoundByte);
  if (!knownLength && decoded >= mLimitBytes) {
    WriteDbg("Sound %s refused: it plays longer than %.0f seconds", mName.c_str(), kMaxSeconds);
    return false;
  }
  if (!knownLength) mDuration = static_cast<double>(decoded) / bytesPerSecond;
  const long final = knownLength ? std::min(limit, decoded + SpareBytes()) : decoded;
  if (final > size && !Reserve(final, decoded)) return false;
  Finish(decoded, final);
  return true;
}

void TSoundData::DecodeInto(OggVorbis_File* decoder) {
  const long frameBytes = 2L * mChannelCount;
  char* bytes = reinterpret_cast<char*>(mSamples.get());
  long decoded = 0;
  long told = 0;
  int section = -1;
  // A game that closes plays it no more.
  while (decoded < mClaimedBytes && !mCancelled.load(std::memory_order_relaxed) && !TClosing::IsAsked()) {
    const long got =
        ov_read(decoder, bytes + decoded, static_cast<int>(mClaimedBytes - decoded), 0, 2, 1, &section);
    if (got == OV_HOLE) continue;
    if (got <= 0) break;
    decoded += got;
    if (decoded - told >= kProgressStep) {
      told = decoded;
      mProgress.frames.store(static_cast<int>(decoded / frameBytes), std::memory_order_release);
    }
  }
  Finish(decoded, std::min(mClaimedBytes, decoded + SpareBytes()));
}

long TSoundData::SpareBytes() const {
  return static_cast<long>(std::ceil(static_cast<double>(kSpareSeconds) * 2 * mChannelCount * mSampleRate));
}

bool TSoundData::Reserve(long bytes, long kept) {
  std::unique_ptr<int16_t[]> room(new (std::nothrow) int16_t[RoomFor(bytes)]);
  if (!room) {
    WriteDbg("Sound %s refused: no memory for %ld bytes of samples", mName.c_str(), bytes);
    return false;
  }
  if (kept > 0) std::memcpy(room.get(), mSamples.get(), static_cast<size_t>(kept));
  mSamples = std::move(room);
  return true;
}

void TSoundData::Finish(long decoded, long size) {
  // The silence after the samples; the room beyond is never read.
  std::memset(reinterpret_cast<char*>(mSamples.get()) + decoded, 0, static_cast<size_t>(size - decoded + 4));
  mBufferSize = static_cast<int>(size);
  mProgress.frames.store(static_cast<int>(decoded / (2L * mChannelCount)), std::memory_order_release);
  mProgress.done.store(true, std::memory_order_release);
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
