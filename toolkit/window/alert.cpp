/*
 * Closes its modal window after a delay or on a click. Both ways meet in OnTerminate, which queues
 * the closing as Lua code.
 */
#include "toolkit/window/alert.h"

#include "toolkit/util/util.h"
#include "window/modalwindow.h"
#include "window/windowstyle.h"

TWindow* RAlertDynamicCreate() {
  return new RAlert;
}

void RAlert::PostChildrenInit(TWindowStyle& style) {
  RWindow::PostChildrenInit(style);
  mDelay = style.GetInt("delay", mDelay);
  mAllowClick = style.GetBool("allowclick", mAllowClick);
  mUseDelay = style.GetBool("usedelay", mUseDelay);
  StartWindowAnimation(16, true, true, false);
}

bool RAlert::OnTaskAnimate() {
  RWindow::OnTaskAnimate();
  // Compared as signed 64-bit numbers, so a negative delay counts as already over.
  if (!mUseDelay || int64_t(mRunningTime) < int64_t(mDelay)) return true;
  OnTerminate();
  return false;
}

bool RAlert::OnMouseUp(const TPoint&) {
  if (!mAllowClick) return false;
  OnTerminate();
  return true;
}

void RAlert::OnTerminate() {
  TModalWindow* modal = FindParentModal();
  // Without the flag, a click followed by the delay could queue a second PopModal.
  if (mTerminated || !modal) return;
  mTerminated = true;
  // By id, which no window name can imitate.
  RUtil::DoLuaString(str("PopModal( '") + modal->GetWindowIdText() + "' );");
}
