#pragma once

#include <memory>
#include <vector>

#include "task/clock.h"
#include "widget/text.h"

class TTextEdit;
TWindow* TTextEditDynamicCreate();

// The single-line text entry: a text window that keeps its own text and caret, blinks the caret while
// it has the keyboard focus, masks its text in password mode, limits the length, drops the characters
// it is told to ignore, and takes the arrows, delete and paste. Tab moves the focus to the next text
// edit of its modal window, in the order they registered. Every character it accepts posts the
// text-edit-input message. What the player types is shown as text, never as markup.
class TTextEdit : public TText {
  HM_CREATABLE_WINDOW(TTextEdit, TText)

 public:
  // The kind of key KeyHit is asked about.
  enum eKeyType { kCharacter = 0, kCaret = 1, kEnterKey = 2, kTabKey = 3, kPasteKey = 4, kRefused = 5 };

  TTextEdit();
  // Leaves the tab order.
  ~TTextEdit() override;

  // Reads "password", "length" and "ignore"; "label" is the initial text, never looked up.
  void Init(TWindowStyle& style) override;
  void Draw() override;
  // Blinks the caret.
  bool OnTaskAnimate() override;
  bool OnChar(char c) override;
  // Left, right, delete and paste.
  bool OnKeyDown(char key, unsigned modifiers) override;
  // A held key types again.
  bool TakesKeyRepeats() const override { return true; }
  // Takes the whole text as it is (no length limit, nothing ignored) with the caret at its end.
  void SetText(const str& text) override;
  // The entered text, not what is shown.
  str GetText() const override;

  // Accepts or refuses a key; derived classes veto keys here. The base takes caret keys and paste, and
  // characters while the text is shorter than the maximum (asking about kRefused otherwise).
  virtual bool KeyHit(eKeyType type, char c);

  // Shows the text (or its mask) with the caret while it is in its visible phase.
  void UpdateText();
  void Backspace();
  // Joins the tab order of the edits of its modal window, or starts one, and starts the caret's
  // animation; nothing outside a modal window or once registered.
  void CheckRegistration();
  void Unregister();
  // Replaces the text with clipboard text: cut to the maximum length first, then without the ignored
  // characters and control or non-ASCII bytes. False for an empty text.
  bool Paste(const str& clipboard);

  int GetCaret() const { return mCaret; }
  int GetMaxLength() const { return mMaxLength; }
  bool IsPassword() const { return mPassword; }

 private:
  friend class TextSpider;
  using TabOrder = std::vector<TTextEdit*>;

  // The part of the text between the two positions as shown: masked, or with markup escaped.
  str Shown(unsigned from, unsigned to) const;
  // Tab without a taker: the focus moves to the next edit of the tab order.
  void FocusNext();
  void PostInput();

  int mMaxLength = 10;
  std::shared_ptr<TabOrder> mTabOrder;
  str mText;
  int mCaret = 0;
  bool mPassword = false;
  bool mCaretShown = false;
  str mIgnored;
  TClock mCaretClock;
};
