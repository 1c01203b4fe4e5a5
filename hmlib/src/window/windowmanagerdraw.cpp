// The window manager's frames: when to draw, and which modal windows.
#include <algorithm>

#include "render/renderer.h"
#include "task/tasklist.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/windowmanager.h"
#include "window/windowspider.h"

namespace {

// Frames are paced start to start.
uint32_t FrameInterval(const TPlatform& platform) {
  return platform.IsForeground() ? TWindowManager::kForegroundFrameInterval
                                 : TWindowManager::kBackgroundFrameInterval;
}

}  // namespace

uint32_t TWindowManager::GetIdleWait() const {
  // The next event deletes the windows, whose destructors may post messages.
  if (GetQueuedMessageCount() > 0 || !mDestroyedWindows.empty()) return 0;
  const TModalWindow* top = GetTopModalWindow();
  const TPlatform* platform = TPlatform::GetInstance();
  if (!top || !platform) return TTask::kNotDue;
  uint32_t wait = top->GetIdleWait();
  if (mInvalid) {
    // The difference wraps with the timer.
    const uint32_t sinceFrame = TPlatform::Timer() - mLastFrameTime;
    const uint32_t interval = FrameInterval(*platform);
    wait = std::min(wait, sinceFrame < interval ? interval - sinceFrame : 0);
  }
  return wait;
}

void TWindowManager::DrawStack() {
  mStopDrawing = false;
  if (!mInvalid) return;
  TPlatform* platform = TPlatform::GetInstance();
  if (!platform || !(platform->IsFullscreen() || platform->GetDisplayReady())) return;

  // The difference wraps with the timer.
  const uint32_t now = TPlatform::Timer();
  if (now - mLastFrameTime < FrameInterval(*platform)) return;
  mLastFrameTime = now;

  if (mModalStack.empty()) return;
  // Re-applying every window's flags brings each modal window's opacity up to date.
  TWindowClearFlags refresh(~static_cast<uint32_t>(TWindow::kFlagClearedEachFrame), true);
  refresh.Process(mModalStack.back());

  platform->GetTaskList()->DoAll(TTask::kDrawContext);
  TModalWindow* top = GetTopModalWindow();
  if (top) top->DoModalProcess(TTask::kDrawContext);
  // What those tasks changed is drawn in this frame.
  mInvalid = false;
  // Input that reaches the game from now on was made with the frame on the screen.
  if (DrawFrame() && top && top == GetTopModalWindow() && mShownTop.push != top->mPushNumber)
    mShownTop = {top->mPushNumber, TPlatform::Timer()};
}

bool TWindowManager::IsTopShown() const {
  const TModalWindow* top = GetTopModalWindow();
  return top && top->mPushNumber == mShownTop.push;
}

bool TWindowManager::WasTopShownAt(const std::optional<uint32_t>& time) const {
  // The difference wraps with the timer. The display takes in the input that came as the frame was drawn
  // before the frame counts as shown: what it stamped in that millisecond was made before.
  return !time || (IsTopShown() && static_cast<int32_t>(*time - mShownTop.at) > 0);
}

bool TWindowManager::DrawFrame() {
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer->BeginDraw(false)) {
    // Nothing reached the display: draw again at the next chance.
    mInvalid = true;
    return false;
  }
  DrawLayer(TWindow::kDrawNormal);
  // A window closed a modal window while it was drawn: the next frame draws the stack as it is now.
  const bool whole = !mStopDrawing;
  if (!whole) mInvalid = true;
  // The overlays draw in every frame, shown or not: transitions time themselves by their frames.
  for (TWindow* overlay : mOverlayWindows) overlay->DoDraw(TWindow::kDrawNormal);
  // Only a whole frame with something of the game's in it reaches the display. Between two screens, and
  // for a frame cut short, the frame shown last stays.
  const bool shown = whole && HasScreenContent();
  renderer->EndDraw(shown);
  return shown;
}

bool TWindowManager::HasScreenContent() const {
  const TModalWindow* top = GetTopModalWindow();
  return top && !(top == mScreen && top->GetChildren().empty());
}

void TWindowManager::DrawLayer(TWindow::EDrawMode mode) {
  if (mStopDrawing || !TPlatform::GetInstance() || mModalStack.empty()) return;
  if (mTopModalOnly) {
    mModalStack.front()->DoDraw(mode);
    return;
  }
  // Nothing below a screen-sized opaque modal window shows, unless that window is hidden.
  auto first = std::prev(mModalStack.end());
  for (auto it = mModalStack.begin(); it != mModalStack.end(); ++it) {
    const TModalWindow* modal = *it;
    if ((modal->GetFlags() & TWindow::kFlagOpaque) && modal->IsVisible() && mScreen &&
        modal->GetWindowWidth() == mScreen->GetWindowWidth() &&
        modal->GetWindowHeight() == mScreen->GetWindowHeight()) {
      first = it;
      break;
    }
  }
  for (auto it = first;; --it) {
    (*it)->DoDraw(mode);
    if (mStopDrawing || it == mModalStack.begin()) return;
  }
}
