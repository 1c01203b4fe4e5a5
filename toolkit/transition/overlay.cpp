/*
 * Gives transitions their shared timing, size and steady redraws. Each Draw adds the time since
 * the previous one to the running time, and GetProgress turns that into a fraction of the
 * duration. A task registered with the platform invalidates the screen, so that further Draws
 * come.
 */
#include "toolkit/transition/overlay.h"

#include "platform/platform.h"
#include "window/windowmanager.h"

namespace {

constexpr uint32_t kRedrawInterval = 16;

}  // namespace

ROverlay::ROverlay(int type, const str& luaString)
    : mType(type), mLuaString(luaString), mInvalidator(new RScreenInvalidator) {
  GetClock()->Start();
  if (TPlatform* platform = TPlatform::GetInstance()) platform->AdoptTask(mInvalidator);
  SetWindowPos(0, 0);
  SetWindowSize(kWidth, kHeight);
}

ROverlay::~ROverlay() {
  TPlatform* platform = TPlatform::GetInstance();
  if (!platform || platform->OrphanTask(mInvalidator)) delete mInvalidator;
}

void ROverlay::Draw() {
  const uint32_t now = GetClock()->GetTime();
  // 0 stands for not drawn yet, so time spent waiting in a queue does not count.
  if (mTickTime == 0) mTickTime = now;
  mFrameTime = now - mTickTime;
  mTickTime = now;
  mRunningTime += mFrameTime;
}

float ROverlay::GetProgress() const {
  if (mDuration <= 0) return 1;
  const float progress = float(mRunningTime) / float(mDuration);
  return progress < 1 ? progress : 1;
}

RScreenInvalidator::RScreenInvalidator() {
  SetDelay(kRedrawInterval, true, true, false);
}

bool RScreenInvalidator::Animate() {
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
  return true;
}
