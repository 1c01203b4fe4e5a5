#include "sound/soundmixer.h"

#include <algorithm>

#include "sound/sdl/soundchannel.h"

TSoundMixer::TSoundMixer(int outputRate)
    : mOutputRate(outputRate),
      mSum(kBlockFrames * kOutputChannels),
      mResampled(kBlockFrames * kOutputChannels) {}

TSoundMixer::~TSoundMixer() {
  // A channel that outlives its mixer must not reach back into it.
  std::lock_guard<std::mutex> lock(mLock);
  for (TSoundChannel* channel : mChannels) channel->mMixer = nullptr;
}

void TSoundMixer::Mix(int16_t* output, int frames) {
  std::lock_guard<std::mutex> lock(mLock);
  while (frames > 0) {
    const int block = std::min(frames, kBlockFrames);
    const int samples = block * kOutputChannels;
    std::fill_n(mSum.begin(), samples, 0);
    for (TSoundChannel* channel : mChannels) channel->MixInto(mSum.data(), block, mResampled.data());
    for (int i = 0; i < samples; ++i) {
      // Volumes are in 256ths: drop that scale, then clamp to the 16-bit range.
      output[i] = static_cast<int16_t>(std::clamp(mSum[i] >> 8, -32768, 32767));
    }
    output += samples;
    frames -= block;
  }
}
