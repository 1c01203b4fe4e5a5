#include "sound/sdl/soundchannel.h"

#include <SDL_audio.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/debug.h"
#include "sound/sounddata.h"
#include "sound/soundmixer.h"

namespace {
// Frames of the buffer handed to the resampler at a time.
constexpr int kResamplerFeed = 1024;
}  // namespace

bool TSoundChannel::Open(TSoundMixer* mixer, int rate, int channels, TNotice notice, void* param) {
  Close();
  if (!mixer || rate < TSoundMixer::kMinInputRate || rate > TSoundMixer::kMaxInputRate || channels <= 0 ||
      channels > TSoundMixer::kMaxInputChannels) {
    return false;
  }
  mRate = rate;
  mChannels = channels;
  mMixChannels = std::min(channels, TSoundMixer::kOutputChannels);
  if (rate != mixer->GetOutputRate() || channels != mMixChannels) {
    mResampler = SDL_NewAudioStream(AUDIO_S16SYS, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                    static_cast<Uint8>(mMixChannels), mixer->GetOutputRate());
    if (!mResampler) {
      WriteDbg("Sound channel: cannot convert %d channels at %d Hz: %s", channels, rate, SDL_GetError());
      return false;
    }
  }
  mNotice = notice;
  mNoticeParam = param;
  std::lock_guard<std::mutex> lock(mixer->mLock);
  mMixer = mixer;
  mixer->mChannels.push_back(this);
  return true;
}

void TSoundChannel::Close() {
  if (mMixer) {
    std::lock_guard<std::mutex> lock(mMixer->mLock);
    auto& channels = mMixer->mChannels;
    channels.erase(std::remove(channels.begin(), channels.end(), this), channels.end());
    mMixer = nullptr;
  }
  if (mResampler) SDL_FreeAudioStream(mResampler);
  mResampler = nullptr;
  mSamples = nullptr;
  mPlaying = mPaused = mNoticeArmed = false;
}

void TSoundChannel::Play(const int16_t* samples, int frames) {
  if (!mMixer) return;
  std::lock_guard<std::mutex> lock(mMixer->mLock);
  mProgress = nullptr;
  mComplete = true;
  mFrames = samples ? std::max(frames, 0) : 0;
  mOutFrames = std::llround(static_cast<double>(mFrames) * mMixer->GetOutputRate() / mRate);
  Restart(samples);
}

void TSoundChannel::Play(const int16_t* samples, const TDecodeProgress& progress) {
  if (!mMixer) return;
  std::lock_guard<std::mutex> lock(mMixer->mLock);
  mProgress = samples ? &progress : nullptr;
  mComplete = false;
  mFrames = 0;
  if (mProgress) {
    FollowProgress();
  } else {
    mComplete = true;
    mOutFrames = 0;
  }
  Restart(samples);
}

void TSoundChannel::Restart(const int16_t* samples) {
  mSamples = samples;
  mPosition = 0;
  mSilenceFed = 0;
  mEmitted = 0;
  if (mResampler) SDL_AudioStreamClear(mResampler);
  mPlaying = mNoticeArmed = true;
}

void TSoundChannel::FollowProgress() {
  // The count is read after the flag: once the flag is up, the count is final.
  mComplete = mProgress->done.load(std::memory_order_acquire);
  mFrames = mProgress->frames.load(std::memory_order_acquire);
  mOutFrames = mComplete ? std::llround(static_cast<double>(mFrames) * mMixer->GetOutputRate() / mRate)
                         : std::numeric_limits<long>::max();
}

void TSoundChannel::CancelNotice() {
  if (!mMixer) return;
  std::lock_guard<std::mutex> lock(mMixer->mLock);
  mNoticeArmed = false;
}

void TSoundChannel::Stop() {
  if (!mMixer) return;
  std::lock_guard<std::mutex> lock(mMixer->mLock);
  mPlaying = mNoticeArmed = false;
}

void TSoundChannel::Pause() {
  if (!mMixer) return;
  std::lock_guard<std::mutex> lock(mMixer->mLock);
  mPaused = true;
}

void TSoundChannel::Resume() {
  if (!mMixer) return;
  std::lock_guard<std::mutex> lock(mMixer->mLock);
  mPaused = false;
}

void TSoundChannel::SetVolume(int left, int right) {
  if (!mMixer) return;
  std::lock_guard<std::mutex> lock(mMixer->mLock);
  mLeft = std::clamp(left, 0, kFullVolume);
  mRight = std::clamp(right, 0, kFullVolume);
}

void TSoundChannel::MixInto(int32_t* sum, int frames, int16_t* resampled) {
  if (!mPlaying || mPaused) return;
  if (!mComplete) FollowProgress();
  if (mResampler) {
    Accumulate(sum, resampled, Resample(resampled, frames));
  } else {
    const int count = std::min(frames, mFrames - mPosition);
    Accumulate(sum, mSamples + static_cast<long>(mPosition) * mChannels, count);
    mPosition += count;
  }
  if (!AtEnd()) return;
  mPlaying = false;
  if (mNoticeArmed && mNotice) {
    mNoticeArmed = false;
    mNotice(mNoticeParam);
  }
}

int TSoundChannel::Resample(int16_t* resampled, int frames) {
  const int inFrameBytes = static_cast<int>(sizeof(int16_t)) * mChannels;
  const int outFrameBytes = static_cast<int>(sizeof(int16_t)) * mMixChannels;
  const int wanted = static_cast<int>(std::min<long>(frames, mOutFrames - mEmitted)) * outFrameBytes;
  // The converter holds back a filter's width of frames. Rather than flush it (which loses that tail
  // when the input ends on its internal boundary), it is fed silence after the buffer, and the output is
  // cut at the length the buffer has at the output rate.
  static const int16_t kSilence[kResamplerFeed] = {};
  while (SDL_AudioStreamAvailable(mResampler) < wanted && mSilenceFed < mRate) {
    const bool tail = mPosition >= mFrames;
    // Caught up with the decoding: the rest of this block waits in silence.
    if (tail && !mComplete) break;
    const int feed = tail ? kResamplerFeed / mChannels : std::min(kResamplerFeed, mFrames - mPosition);
    const int16_t* from = tail ? kSilence : mSamples + static_cast<long>(mPosition) * mChannels;
    if (SDL_AudioStreamPut(mResampler, from, feed * inFrameBytes) != 0) break;
    (tail ? mSilenceFed : mPosition) += feed;
  }
  const int got = SDL_AudioStreamGet(mResampler, resampled, wanted);
  const int count = got > 0 ? got / outFrameBytes : 0;
  // Short of the wanted frames only when the converter failed (the channel ends here) or the decoding
  // has not come so far.
  mEmitted = got < wanted && mComplete ? mOutFrames : mEmitted + count;
  return count;
}

void TSoundChannel::Accumulate(int32_t* sum, const int16_t* samples, int frames) const {
  if (mMixChannels == 1) {
    // Mono reaches both sides.
    for (int i = 0; i < frames; ++i) {
      sum[2 * i] += samples[i] * mLeft;
      sum[2 * i + 1] += samples[i] * mRight;
    }
    return;
  }
  for (int i = 0; i < frames; ++i) {
    sum[2 * i] += samples[2 * i] * mLeft;
    sum[2 * i + 1] += samples[2 * i + 1] * mRight;
  }
}

bool TSoundChannel::AtEnd() const {
  return mComplete && (mResampler ? mEmitted >= mOutFrames : mPosition >= mFrames);
}
