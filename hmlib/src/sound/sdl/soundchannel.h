#pragma once

#include <cstdint>

class TSoundMixer;
struct TDecodeProgress;
// SDL's resampler, declared here so that the portable sound code including this header stays free of SDL.
typedef struct _SDL_AudioStream SDL_AudioStream;

// One voice of the mixer. It plays a whole buffer of signed 16-bit samples from its first frame and,
// when the mixer passes the buffer's end, calls its notice function once, on the audio thread, under
// the mixer's lock: that function must only raise a flag. Every other operation runs on the main thread.
// The channel never copies or owns the samples; after Close (or destruction) the mixer no longer reads
// them.
class TSoundChannel {
 public:
  using TNotice = void (*)(void* param);
  static constexpr int kFullVolume = 256;

  TSoundChannel() = default;
  ~TSoundChannel() { Close(); }
  TSoundChannel(const TSoundChannel&) = delete;
  TSoundChannel& operator=(const TSoundChannel&) = delete;

  // Joins the mixer for samples of the given rate and channel count; notice may be null. False when there is
  // no mixer (sound is not started) or the format cannot be converted to the mixer's.
  bool Open(TSoundMixer* mixer, int rate, int channels, TNotice notice, void* param);
  // Leaves the mixer; synchronous: the mixer is done with the samples when this returns.
  void Close();
  bool IsOpen() const { return mMixer != nullptr; }

  // Plays frames from their start, replacing whatever the channel played, and arms the notice.
  void Play(const int16_t* samples, int frames);
  // The same for samples still being decoded: the channel plays what the progress counts, waits in
  // silence should it catch up, and ends only once the count is final. The progress must outlive the
  // playing as the samples do.
  void Play(const int16_t* samples, const TDecodeProgress& progress);
  void CancelNotice();
  // Silences the channel; no notice follows.
  void Stop();
  void Pause();
  void Resume();
  // 0 (silent) to kFullVolume per side; values outside are clamped.
  void SetVolume(int left, int right);

 private:
  friend class TSoundMixer;

  // Adds the next frames of output to sum (stereo, the mixer's rate, scaled by the volume); called by
  // the mixer under its lock. resampled has room for frames stereo frames.
  void MixInto(int32_t* sum, int frames, int16_t* resampled);
  // Frames of output available from the resampler, fed from the buffer as needed.
  int Resample(int16_t* resampled, int frames);
  void Accumulate(int32_t* sum, const int16_t* samples, int frames) const;
  bool AtEnd() const;
  // Starts the samples from their first frame and arms the notice.
  void Restart(const int16_t* samples);
  // Takes the frames decoded so far, and their length at the mixer's rate once they are all there.
  void FollowProgress();

  TSoundMixer* mMixer = nullptr;
  SDL_AudioStream* mResampler = nullptr;  // only when the rate or layout differs from the mixer's
  int mRate = 0;                          // of the buffer
  int mChannels = 0;                      // in the buffer
  int mMixChannels = 0;                   // reaching the mixer: 1 or 2
  TNotice mNotice = nullptr;
  void* mNoticeParam = nullptr;

  // Changed only under the mixer's lock.
  const int16_t* mSamples = nullptr;
  const TDecodeProgress* mProgress = nullptr;  // null for samples all there
  bool mComplete = true;                       // mFrames is final
  int mFrames = 0;
  int mPosition = 0;    // frames of the buffer played, or handed to the resampler
  int mSilenceFed = 0;  // frames of silence handed to the resampler after the buffer
  long mEmitted = 0;    // frames the resampler gave out
  long mOutFrames = 0;  // the buffer's length at the mixer's rate, once complete
  bool mPlaying = false;
  bool mPaused = false;
  bool mNoticeArmed = false;
  int mLeft = kFullVolume;
  int mRight = kFullVolume;
};
