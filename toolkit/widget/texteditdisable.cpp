/*
 * Ties a button's disabled state to a text edit. Each key goes to the base class first, and its
 * verdict then helps decide the button's state.
 */
#include "toolkit/widget/texteditdisable.h"

#include "toolkit/widget/disablebutton.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"
#include "window/windowstyle.h"

namespace {

constexpr char kBackspace = 8;

}  // namespace

TWindow* RTextEditDisableDynamicCreate() {
  return new RTextEditDisable;
}

void RTextEditDisable::PostChildrenInit(TWindowStyle& style) {
  TTextEdit::PostChildrenInit(style);
  mButtonName = style.GetString("disable", "");
  // This disables the button when the starting text has at most one character.
  HandleKeyHit(kCaret, kBackspace, true);
}

bool RTextEditDisable::KeyHit(eKeyType type, char c) {
  const bool accepted = TTextEdit::KeyHit(type, c);
  HandleKeyHit(type, c, accepted);
  return accepted;
}

void RTextEditDisable::HandleKeyHit(eKeyType type, char, bool accepted) {
  if (mButtonName.empty()) return;
  // Looked up afresh each time, so no pointer to the button is kept.
  TModalWindow* top = TWindowManager::GetInstance()->GetTopModalWindow();
  auto* button = top ? TWindow::GetCast<RDisableButton>(top->GetChildWindow(mButtonName, -1)) : nullptr;
  if (!button) return;
  const str text = GetText();
  button->ToggleState((text.empty() && !accepted) || (text.length() <= 1 && type == kCaret));
}
