#pragma once

#include "widget/textedit.h"

class RTextEditDisable;
TWindow* RTextEditDisableDynamicCreate();

// A text edit that disables the RDisableButton named by "disable" (anywhere on its screen) while its
// text is empty: the button is judged on the text as it was before each key, so a backspace or an
// arrow on a text of at most one character disables it and the next accepted character enables it.
class RTextEditDisable : public TTextEdit {
  HM_CREATABLE_WINDOW(RTextEditDisable, TTextEdit)

 public:
  // Reads "disable" and judges the button as for an accepted backspace.
  void PostChildrenInit(TWindowStyle& style) override;
  // The text edit decides; the button follows.
  bool KeyHit(eKeyType type, char c) override;
  void HandleKeyHit(eKeyType type, char c, bool accepted);

 private:
  str mButtonName;
};
