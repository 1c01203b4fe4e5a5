#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

class TSoundChannel;

// Sums every open channel into 16-bit stereo at the output rate, clamping the result. The audio device
// calls Mix from its own thread; channels change their state on the main thread under the same lock, so
// Mix can also be driven directly, without a device.
class TSoundMixer {
 public:
  static constexpr int kOutputChannels = 2;
  // Mix works through its output in blocks of this many frames, so its buffers never grow.
  static constexpr int kBlockFrames = 1024;
  // What a channel may bring: rates the resampler converts well, and at most the channels of any Vorbis
  // layout.
  static constexpr int kMinInputRate = 1000;
  static constexpr int kMaxInputRate = 384000;
  static constexpr int kMaxInputChannels = 8;

  explicit TSoundMixer(int outputRate);
  ~TSoundMixer();
  TSoundMixer(const TSoundMixer&) = delete;
  TSoundMixer& operator=(const TSoundMixer&) = delete;

  int GetOutputRate() const { return mOutputRate; }

  // Fills frames of interleaved left/right samples.
  void Mix(int16_t* output, int frames);

 private:
  friend class TSoundChannel;

  const int mOutputRate;
  std::mutex mLock;
  std::vector<TSoundChannel*> mChannels;
  std::vector<int32_t> mSum;        // one block, scaled by the channels' volumes
  std::vector<int16_t> mResampled;  // one block of a resampled channel
};
