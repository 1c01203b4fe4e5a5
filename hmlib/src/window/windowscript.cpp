/*
 * Keeps the stack of parents that windows made by scripts go into, and ends the game when its flow
 * is given up. The back of the stack is the current parent, which close messages name and which
 * reads its description a second time. A new top modal window starts the stack afresh.
 */
#include "window/windowscript.h"

#include "core/buildinfo.h"
#include "core/debug.h"
#include "platform/flashhost.h"
#include "platform/platform.h"
#include "script/boundglobals.h"
#include "script/luatable.h"
#include "script/runbudget.h"
#include "window/message.h"
#include "window/scriptwidgets.h"
#include "window/window.h"
#include "window/windowstyle.h"

TWindowScript::~TWindowScript() {
  StopMovie();
}

void TWindowScript::GiveUpFlow(const str& why) {
  mFlowFile = str();  // for good: the flow that waits for commands in its place fails alone
  // A flow file stopped as the game closes is not at fault.
  if (TRunBudget::IsClosing()) return;
  if (TPlatform* platform = TPlatform::GetInstance()) {
    platform->ExitWithError(str::getFormatted("The game's screens cannot be shown:\n%s\nPlease reinstall %s.",
                                              why.c_str(), buildinfo::kProductName));
  }
}

void TWindowScript::PushWindow(TWindow* window) {
  mParents.push_back(window);
}

void TWindowScript::PopWindow() {
  // The bottom entry stays, so surplus pops still leave the modal window as parent.
  if (mParents.size() > 1) mParents.pop_back();
}

// RemoveModal passes null when the last modal window goes; the current parent is then null, which
// the methods below check for.
void TWindowScript::NewModalWindow(TWindow* window) {
  mParents.clear();
  mParents.push_back(window);
}

int TWindowScript::GetXSellWindowClassId() const {
  return mWidgets->GetXSellWindowClassId();
}

// Returns the former setting so that a caller can put it back.
bool TWindowScript::EnableStringTable(bool enable) {
  const bool previous = mStringTable;
  mStringTable = enable;
  return previous;
}

void TWindowScript::PostChildCreate(TLuaTable* description, const str&) {
  TWindow* parent = GetParentWindow();
  if (!parent) return;
  TWindowStyle style(description);
  parent->PostChildrenInit(style);
}

TMessage* TWindowScript::CreateCloseMessage() {
  TWindow* parent = GetParentWindow();
  return new TMessage(TMessage::kCloseWindow, parent ? parent->GetWindowIdText() : str(), nullptr);
}

TMessage* CreateNamedMessage(int type, const str& name) {
  return new TMessage(type, name, nullptr);
}
