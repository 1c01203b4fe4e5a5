#pragma once

#include <cstdint>

// The frame-rate log: with the environment variable "BRIGHTFOLD_SHOWFPS" set (read at the first frame),
// writes "fps: %f" at most once a second, over the last 15 frames.
class TFrameRateLog {
 public:
  static constexpr int kFrames = 15;
  static constexpr uint32_t kReportInterval = 1000;

  // Called at every frame end.
  void OnFrameEnd();

 private:
  bool mChecked = false;
  bool mOn = false;
  uint32_t mTimes[kFrames] = {};
  int mIndex = 0;
  uint32_t mLastReport = 0;
};
