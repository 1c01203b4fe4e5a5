/*
 * Keeps frame times in a ring and considers a report only when the index wraps to 0, so reports
 * fall on every fifteenth frame at most.
 */
#include "platform/frameratelog.h"

#include <cstdlib>

#include "core/debug.h"
#include "platform/platform.h"

void TFrameRateLog::OnFrameEnd() {
  if (!mChecked) {
    mChecked = true;
    mOn = std::getenv("BRIGHTFOLD_SHOWFPS") != nullptr;
  }
  if (!mOn) return;
  const uint32_t now = TPlatform::Timer();
  mTimes[mIndex] = now;
  mIndex = (mIndex + 1) % kFrames;
  if (mIndex != 0 || now - mLastReport <= kReportInterval) return;
  // Slot 0 holds the oldest of the 15 times.
  const uint32_t span = now - mTimes[0];
  // Frames that all fall within one timer tick would otherwise divide by zero.
  if (span == 0) return;
  mLastReport = now;
  WriteDbg("fps: %f", float(kFrames * 1000) / float(span));
}
