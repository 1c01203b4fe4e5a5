/*
 * Keeps the typed text in mText with a caret index into it, and shows a masked or escaped form of
 * it through the base text window. OnChar and OnKeyDown edit the two, with KeyHit as the place
 * where a derived class can veto keys, and then UpdateText rebuilds the shown string. The
 * animation task calls UpdateText as well, which makes the caret blink. The edits of a modal
 * window share one tab order of plain pointers, so an edit must leave it before it is gone. The
 * caret must stay between 0 and the length of mText.
 */
#include "widget/textedit.h"

#include <algorithm>
#include <string>

#include "core/event.h"
#include "platform/platform.h"
#include "text/markupescape.h"
#include "window/message.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"
#include "window/windowspider.h"
#include "window/windowstyle.h"

namespace {

constexpr int kAnimationPeriod = 200;
// The caret shows in the second half of each blink.
constexpr uint32_t kBlinkPeriod = 800;
constexpr uint32_t kCaretHidden = 400;
constexpr char kTab = 9;
constexpr char kBackspace = 8;

// Pastes keep printable ASCII only.
bool Printable(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code > 31 && code < 128;
}

}  // namespace

// Finds the first other registered text edit in a modal window's tree, latest adopted first, and joins
// its tab order.
class TextSpider : public TWindowSpider {
 public:
  explicit TextSpider(TTextEdit* edit) : mEdit(edit) {}

  bool Process(TWindow* window) override {
    auto* other = GetCast<TTextEdit>(window);
    // Edits without a tab order are passed over: they have not registered yet and will look for a
    // list themselves.
    if (other && other != mEdit && other->mTabOrder) {
      mEdit->mTabOrder = other->mTabOrder;
      mEdit->mTabOrder->push_back(mEdit);
      return false;
    }
    window->ForEachChild(this, false);
    // Once a deeper edit has been found, false ends the outer walks too; going on could add this
    // edit to a list twice.
    return !mEdit->mTabOrder;
  }

 private:
  TTextEdit* mEdit;
};

TWindow* TTextEditDynamicCreate() {
  return new TTextEdit;
}

TTextEdit::TTextEdit() : TText(false) {
  AddFlags(kFlagClickFocus);
  mCaretClock.Reset();
  mCaretClock.Start();
}

TTextEdit::~TTextEdit() {
  Unregister();
}

void TTextEdit::Init(TWindowStyle& style) {
  CheckRegistration();
  const bool password = style.GetBool("password", false);
  const int length = style.GetInt("length", 10);
  const str ignore = style.GetString("ignore", "");
  // The label is the initial text as it stands.
  TWindowManager* manager = TWindowManager::GetInstance();
  const bool switchLookup = manager && manager->GetScript();
  // The call returns the setting to put back after the base Init, so that the lookup is off for
  // this label alone.
  const bool lookup = switchLookup && manager->EnableStringTable(false);
  if (password) {
    // Set before the base Init, which lays the label out through SetText; set later, the initial
    // password would first appear in the clear.
    mPassword = true;
    UpdateText();
  }
  TText::Init(style);
  if (switchLookup) manager->EnableStringTable(lookup);
  mMaxLength = length;
  mIgnored = ignore;
}

void TTextEdit::SetText(const str& text) {
  mText = text;
  mCaret = int(mText.length());
  UpdateText();
}

str TTextEdit::GetText() const {
  return mText;
}

str TTextEdit::Shown(unsigned from, unsigned to) const {
  // One star per byte, so "abc" shows as three stars and needs no escaping.
  if (mPassword) return str(std::string(to - from, '*').c_str());
  return EscapeMarkup(mText.substr(from, int(to - from)));
}

void TTextEdit::UpdateText() {
  TWindowManager* manager = TWindowManager::GetInstance();
  const bool focused = manager && manager->GetFocusWindow() == this;
  // At clock time 500 the caret shows, since 500 is over 400; at 900 the remainder is 100 and it
  // is hidden. Without the focus it stays hidden.
  const bool caretShown = focused && mCaretClock.GetTime() % kBlinkPeriod > kCaretHidden;
  if (caretShown != mCaretShown) {
    mCaretShown = caretShown;
    if (manager) manager->InvalidateScreen();
  }
  const auto caret = unsigned(mCaret);
  const unsigned end = mText.length();
  // The parts are escaped separately, so the cursor tag between them works as markup while typed
  // brackets do not. The call names TText because the override here would call UpdateText again
  // without end. The base compares with the string already shown, so an unchanged update lays
  // nothing out.
  TText::SetText(caretShown ? Shown(0, caret) + "<cursor>" + Shown(caret, end) : Shown(0, end));
}

void TTextEdit::Backspace() {
  if (mCaret == 0) return;
  --mCaret;
  // The caret has already moved back onto the doomed character: "abc" with the caret at 2 erases
  // index 1 and leaves "ac".
  mText.erase(unsigned(mCaret), 1);
  UpdateText();
}

bool TTextEdit::OnTaskAnimate() {
  UpdateText();
  return true;
}

void TTextEdit::Draw() {
  CheckRegistration();
  TText::Draw();
}

bool TTextEdit::KeyHit(eKeyType type, char c) {
  switch (type) {
    case kCaret:
    case kPasteKey:
      return true;
    case kCharacter:
      if (int(mText.length()) < mMaxLength) return true;
      // Tells a derived class about the refused character; the answer is not used.
      KeyHit(kRefused, c);
      return false;
    default:
      return false;
  }
}

bool TTextEdit::OnChar(char c) {
  // Unsigned, so that bytes above 127 are not taken for control characters; password mode accepts
  // them.
  const auto code = static_cast<unsigned char>(c);
  if (c == kTab) {
    if (!KeyHit(kTabKey, c)) {
      FocusNext();
      return false;
    }
  } else if (c == TEvent::kEnter) {
    if (!KeyHit(kEnterKey, c)) return false;
  } else if (c == kBackspace) {
    if (mCaret > 0) {
      if (!KeyHit(kCaret, c)) return false;
      Backspace();
    } else if (!KeyHit(kRefused, c)) {
      return false;
    }
  } else if (code < 32 || (code >= 128 && !mPassword)) {
    return false;
  } else if (mIgnored.find(c) == str::npos) {
    if (!KeyHit(kCharacter, c)) return false;
    const auto caret = unsigned(mCaret);
    // Typing b into "ac" with the caret at 1 joins "a", b and "c", and the caret moves on to 2.
    mText = mText.substr(0, int(caret)) + c + mText.substr(caret);
    ++mCaret;
    UpdateText();
  }
  // Ignored characters also get here: they leave the text alone but still post the message.
  PostInput();
  return true;
}

bool TTextEdit::OnKeyDown(char key, unsigned modifiers) {
  CheckRegistration();
  const int length = int(mText.length());
  switch (key) {
    case TEvent::kLeft:
      if (mCaret == 0) break;
      if (!KeyHit(kCaret, key)) return false;
      --mCaret;
      UpdateText();
      return true;
    case TEvent::kRight:
      if (mCaret == length) break;
      if (!KeyHit(kCaret, key)) return false;
      ++mCaret;
      UpdateText();
      return true;
    case TEvent::kDelete:
      if (mCaret == length) break;
      mText.erase(unsigned(mCaret), 1);
      UpdateText();
      return true;
    default: {
      const bool paste = key == TEvent::kPaste || (key == 'V' && (modifiers & TEvent::kModifierControl));
      if (!paste || !KeyHit(kPasteKey, 0)) return false;
      TPlatform* platform = TPlatform::GetInstance();
      return platform && Paste(platform->StringFromClipboard());
    }
  }
  // A caret key with nothing to act on.
  KeyHit(kRefused, key);
  return true;
}

bool TTextEdit::Paste(const str& clipboard) {
  if (clipboard.empty()) return false;
  // The cut comes before the filter: with a maximum of 4 and "-" ignored, "a-b-c" is cut to "a-b-"
  // and gives "ab". The lower bound of 0 keeps a negative length out of substr.
  const std::string cut = clipboard.substr(0, std::max(0, mMaxLength)).c_str();
  std::string kept;
  for (char c : cut) {
    if (mIgnored.find(c) == str::npos && Printable(c)) kept += c;
  }
  SetText(kept.c_str());
  return true;
}

void TTextEdit::CheckRegistration() {
  // Returning early makes this cheap enough to call on every draw and key press, which is how an
  // edit that had no modal parent during Init registers later.
  if (mTabOrder) return;
  TModalWindow* modal = FindParentModal();
  if (!modal) return;
  StartWindowAnimation(kAnimationPeriod, true, true, false);
  TextSpider spider(this);
  modal->ForEachChild(&spider, false);
  // No other edit has registered, so this one starts the list; later edits share it, and it lives
  // until the last of them lets go.
  if (!mTabOrder) mTabOrder = std::make_shared<TabOrder>(1, this);
}

void TTextEdit::Unregister() {
  if (mTabOrder) {
    mTabOrder->erase(std::remove(mTabOrder->begin(), mTabOrder->end(), this), mTabOrder->end());
    mTabOrder.reset();
  }
  StopWindowAnimation();
}

void TTextEdit::FocusNext() {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (!mTabOrder || !manager) return;
  auto self = std::find(mTabOrder->begin(), mTabOrder->end(), this);
  if (self == mTabOrder->end()) return;
  const auto next = std::next(self);
  // The last edit wraps round to the first, and a lone edit gives the focus to itself.
  manager->SetFocusWindow(next == mTabOrder->end() ? mTabOrder->front() : *next);
}

void TTextEdit::PostInput() {
  if (TWindowManager* manager = TWindowManager::GetInstance())
    manager->PostWindowMessage(new TMessage(TMessage::kTextEditInput, GetName(), nullptr));
}
