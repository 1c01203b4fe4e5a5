/*
 * Turns window messages and cut requests into overlay windows and runs them one after another.
 * Both ways lead to DoTransition, which hands the overlay to the window manager at once, or queues
 * it while mCurrent is set. A repeating task calls MonitorTransition, which waits until the
 * overlay has marked itself done, passes on its Lua text, disposes of it and starts the next in
 * line.
 */
#include "toolkit/transition/transitionmanager.h"

#include "core/debug.h"
#include "platform/platform.h"
#include "toolkit/transition/bounceoff.h"
#include "toolkit/transition/colorfade.h"
#include "toolkit/transition/crossfade.h"
#include "toolkit/transition/cut.h"
#include "toolkit/transition/overlay.h"
#include "toolkit/util/util.h"
#include "window/windowmanager.h"

RTransitionManager* gTransitionManager = nullptr;

namespace {

constexpr uint32_t kMonitorInterval = 16;
const TColor kBlack(0, 0, 0, 1);
const TColor kWhite(1, 1, 1, 1);

ROverlay* MakeTransition(int type, const str& luaString) {
  switch (type) {
    case TMessage::kTransitionBlackIn:
    case TMessage::kTransitionBlackOut:
      return new RColorFade(type, luaString, type == TMessage::kTransitionBlackIn, kBlack);
    case TMessage::kTransitionWhiteIn:
    case TMessage::kTransitionWhiteOut:
      return new RColorFade(type, luaString, type == TMessage::kTransitionWhiteIn, kWhite);
    case TMessage::kTransitionCrossFadeIn:
    case TMessage::kTransitionCrossFadeOut:
      return new RCrossFade(type, luaString, type == TMessage::kTransitionCrossFadeIn);
    case TMessage::kTransitionBounceOffBack:
    case TMessage::kTransitionBounceOffOpposite:
    case TMessage::kTransitionBounceOffSideA:
    case TMessage::kTransitionBounceOffSideB:
      // The offset from the first bounce-off type is the mode, so these four types must stay
      // consecutive and in the order of EBounceOff.
      return new RBounceOff(type, luaString,
                            RBounceOff::EBounceOff(type - TMessage::kTransitionBounceOffBack));
    default:
      return nullptr;
  }
}

bool IsTransition(int type) {
  // A range test, so the transition types must stay contiguous. OnMessage takes a type inside the
  // range even if MakeTransition has no case for it.
  return type >= TMessage::kTransitionBlackIn && type <= TMessage::kTransitionBounceOffSideB;
}

}  // namespace

RTransitionManager* RTransitionManager::CreateTransitionManager() {
  // Deleted first, so that the old instance has withdrawn its listener and task before the new one
  // registers.
  DeleteTransitionManager();
  gTransitionManager = new RTransitionManager;
  return gTransitionManager;
}

void RTransitionManager::DeleteTransitionManager() {
  delete gTransitionManager;
  gTransitionManager = nullptr;
}

RTransitionManager::RTransitionManager() : mMonitor(new RTransitionManagerMonitor(this)) {
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->AdoptMessageListener(this);
  BindDoCut();
  if (TPlatform* platform = TPlatform::GetInstance()) platform->AdoptTask(mMonitor);
}

RTransitionManager::~RTransitionManager() {
  // The window manager deletes the listeners it still holds when it goes: this one may be among them.
  if (gTransitionManager == this) gTransitionManager = nullptr;
  TWindowManager* manager = TWindowManager::GetInstance();
  if (manager) manager->OrphanMessageListener(this);
  // The window manager holds the running overlay, so it is deleted here only when the manager
  // gives it back or no longer exists.
  if (mCurrent && (!manager || manager->OrphanOverlayWindow(mCurrent))) delete mCurrent;
  TPlatform* platform = TPlatform::GetInstance();
  if (!platform || platform->OrphanTask(mMonitor)) delete mMonitor;
  // Waiting overlays were never handed to the window manager, so they are deleted directly, and
  // their Lua texts do not run.
  for (ROverlay* overlay : mQueue) delete overlay;
}

bool RTransitionManager::OnMessage(TMessage* message) {
  if (!IsTransition(message->GetType())) return false;
  // The message's name carries the Lua text. The result is ignored, because a transition that has
  // to wait is still taken.
  DoTransition(message->GetType(), message->GetName());
  return true;
}

bool RTransitionManager::DoTransition(int type, const str& luaString) {
  ROverlay* overlay = MakeTransition(type, luaString);
  if (!overlay) {
    WriteDbg("DoTransition: %d is no transition", type);
    return false;
  }
  return DoTransition(overlay);
}

bool RTransitionManager::DoTransition(ROverlay* overlay) {
  if (mCurrent) {
    // The overlay is owned from here on, so false means only that it runs later.
    mQueue.push_back(overlay);
    return false;
  }
  mCurrent = overlay;
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->AdoptOverlayWindow(overlay);
  return true;
}

bool RTransitionManager::Cut(const str& luaString) {
  return DoTransition(new RCut(luaString));
}

void RTransitionManager::AskCut(const str& luaString) {
  if (gTransitionManager) {
    gTransitionManager->Cut(luaString);
  } else {
    WriteDbg("A cut was asked for with no transition manager: \"%s\" does not run", luaString.c_str());
  }
}

void RTransitionManager::MonitorTransition() {
  if (!mCurrent || !mCurrent->IsDone()) return;
  // Must come before the delete below, because the text belongs to the overlay.
  RUtil::DoLuaString(mCurrent->GetLuaString());
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!manager || manager->OrphanOverlayWindow(mCurrent)) delete mCurrent;
  // Cleared before DoTransition, which would otherwise put the next overlay back at the end of the
  // queue.
  mCurrent = nullptr;
  if (mQueue.empty()) return;
  ROverlay* next = mQueue.front();
  mQueue.pop_front();
  DoTransition(next);
}

RTransitionManagerMonitor::RTransitionManagerMonitor(RTransitionManager* manager) : mManager(manager) {
  SetDelay(kMonitorInterval, true, true, false);
}

uint32_t RTransitionManagerMonitor::GetIdleWait() const {
  const ROverlay* current = mManager->GetCurrent();
  // Until the current overlay is done, MonitorTransition would return at once, so the task reports
  // that it is not due.
  return current && current->IsDone() ? TAnimTask::GetIdleWait() : kNotDue;
}

bool RTransitionManagerMonitor::Animate() {
  mManager->MonitorTransition();
  return true;
}
