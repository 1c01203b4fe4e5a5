#include "widget/textedit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/widgetfixture.h"
#include "text/textgraphic.h"

namespace {

class RecordingEdit;
TWindow* RecordingEditDynamicCreate();

// Writes down every key it is asked about; refused keys (kind 5) are accepted when told to.
class RecordingEdit : public TTextEdit {
  HM_CREATABLE_WINDOW(RecordingEdit, TTextEdit)

 public:
  bool KeyHit(eKeyType type, char c) override {
    mAsked.emplace_back(type, c);
    if (type == kRefused) return mTakeRefused;
    return TTextEdit::KeyHit(type, c);
  }

  std::vector<std::pair<int, char>> mAsked;
  bool mTakeRefused = false;
};

TWindow* RecordingEditDynamicCreate() {
  return new RecordingEdit;
}

// Text edits in the panel, the edit "e" with the focus; untargeted messages go to a recorder.
class TextEditTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    mScript->AddWindowType("RecordingEdit", RecordingEdit::ClassId());
    Manager()->AdoptMessageListener(new Recorder(&mLog));
  }
  RecordingEdit* MakeEdit(const std::string& keys, const char* name = "e") {
    auto* edit = Make<RecordingEdit>(
        "RecordingEdit { name = '" + std::string(name) + "', w = 200, h = 30, " + keys + " }", name);
    Manager()->SetFocusWindow(edit);
    Take();
    return edit;
  }
  // Keys typed with the pointer away from the edits: a key an edit leaves goes on to what lies under
  // the pointer.
  void Type(const std::string& keys) {
    for (char c : keys) Send(TEvent::kEventChar, 390, 290, c);
  }
  void Key(int key, int modifiers = 0) {
    TEvent event;
    event.type = TEvent::kEventKeyDown;
    event.data = key;
    event.x = 390;
    event.y = 290;
    event.modifiers = modifiers;
    Manager()->HandleEvent(&event);
  }
  // What the text graphic lays out.
  static std::string Shown(TTextEdit* edit) { return edit->GetTextGraphic()->GetText().c_str(); }
  // The shown text in the caret's visible phase.
  std::string ShownWithCaret(TTextEdit* edit) {
    mTime.Advance(600 - TPlatform::Timer() % 800 + 800);
    edit->UpdateText();
    return Shown(edit);
  }
  // The input messages logged so far.
  int Inputs() {
    int inputs = 0;
    for (const std::string& line : Take()) inputs += line == "listener:7 e";
    return inputs;
  }
};

TEST_F(TextEditTest, TypingStopsAtTheLengthAndTellsOfTheRefusedKey) {
  RecordingEdit* edit = MakeEdit("length = 3");
  Type("abcd");
  EXPECT_STREQ(edit->GetText().c_str(), "abc");
  EXPECT_EQ(Inputs(), 3);
  EXPECT_EQ(edit->mAsked.back(), std::make_pair(int(TTextEdit::kRefused), 'd'));
}

TEST_F(TextEditTest, TheCaretBlinksWhileTheEditHasTheFocus) {
  TTextEdit* edit = MakeEdit("label = 'ab'");
  const uint32_t start = TPlatform::Timer();
  EXPECT_EQ(ShownWithCaret(edit), "ab<cursor>");
  Key(TEvent::kLeft);
  EXPECT_EQ(Shown(edit), "a<cursor>b");
  // The first 400 ms of each 800 hide the caret.
  mTime.Set(start + 800 * 3 + 400);
  edit->OnTaskAnimate();
  EXPECT_EQ(Shown(edit), "ab");
  mTime.Advance(1);
  edit->OnTaskAnimate();
  EXPECT_EQ(Shown(edit), "a<cursor>b");
  Manager()->SetFocusWindow(mPanel);
  edit->OnTaskAnimate();
  EXPECT_EQ(Shown(edit), "ab");
}

TEST_F(TextEditTest, PasswordsShowStarsCaretIncluded) {
  TTextEdit* edit = MakeEdit("password = true");
  Type("abc\xE9");
  EXPECT_STREQ(edit->GetText().c_str(), "abc\xE9") << "bytes above 127 are taken in password mode";
  EXPECT_EQ(ShownWithCaret(edit), "****<cursor>");
}

TEST_F(TextEditTest, WhatThePlayerTypesIsNeverMarkup) {
  TTextEdit* edit = MakeEdit("length = 40");
  Type("<b>x\\");
  EXPECT_STREQ(edit->GetText().c_str(), "<b>x\\");
  EXPECT_EQ(ShownWithCaret(edit), "\\<b>x\\\\<cursor>");
  for (const auto& line : edit->GetTextGraphic()->GetLines()) {
    for (const TTextRun& run : line->mRuns) EXPECT_FALSE(run.mBold);
  }
  // Only printable ASCII is typed outside password mode.
  Type("\xE9\x01");
  EXPECT_STREQ(edit->GetText().c_str(), "<b>x\\");
}

TEST_F(TextEditTest, BackspaceAtTheStartPostsOnlyWhenTheRefusalIsTaken) {
  RecordingEdit* edit = MakeEdit("label = 'ab'");
  Type("\b\b\b");
  EXPECT_STREQ(edit->GetText().c_str(), "");
  EXPECT_EQ(Inputs(), 2);
  edit->mTakeRefused = true;
  Type("\b");
  EXPECT_EQ(Inputs(), 1);
  EXPECT_EQ(edit->mAsked.back(), std::make_pair(int(TTextEdit::kRefused), '\b'));
}

TEST_F(TextEditTest, CaretKeysMoveDeleteRemovesAndNoneOfThemPosts) {
  RecordingEdit* edit = MakeEdit("label = 'abc'");
  Key(TEvent::kLeft);
  Key(TEvent::kLeft);
  Key(TEvent::kDelete);
  EXPECT_STREQ(edit->GetText().c_str(), "ac");
  EXPECT_EQ(edit->GetCaret(), 1);
  Key(TEvent::kRight);
  Key(TEvent::kRight);
  EXPECT_EQ(edit->GetCaret(), 2);
  EXPECT_EQ(edit->mAsked.back(), std::make_pair(int(TTextEdit::kRefused), char(TEvent::kRight)));
  Type("d");
  Key(TEvent::kLeft);
  Type("\b");
  EXPECT_STREQ(edit->GetText().c_str(), "ad");
  EXPECT_EQ(Inputs(), 2);
}

// A held key types in the edit again and again; the repeats of Enter, which the edit does not take,
// press no default button, as none do with the dialog itself in focus. Only the first press does.
TEST_F(TextEditTest, AHeldKeyTypesInTheEditAndPressesNoButton) {
  // A screen flow waiting for messages runs the button's command.
  Run("return function() while true do WaitForMessage() end end");
  EXPECT_EQ(BuildIn(mPanel,
                    "Button { name = 'd', w = 20, h = 20, default = true, "
                    "command = function() gPresses = (gPresses or 0) + 1 end }"),
            "");
  RecordingEdit* edit = MakeEdit("label = 'abc'");
  const auto held = [this](int type, int key) {
    TEvent event;
    event.type = type;
    event.data = key;
    event.repeat = true;
    Manager()->HandleEvent(&event);
  };
  held(TEvent::kEventChar, '\b');
  held(TEvent::kEventChar, '\b');
  held(TEvent::kEventKeyDown, TEvent::kLeft);
  EXPECT_STREQ(edit->GetText().c_str(), "a");
  EXPECT_EQ(edit->GetCaret(), 0);
  held(TEvent::kEventChar, TEvent::kEnter);
  Manager()->SetFocusWindow(mDialog);
  held(TEvent::kEventChar, TEvent::kEnter);
  EXPECT_EQ(Global("gPresses"), "nil");
  Send(TEvent::kEventChar, 0, 0, TEvent::kEnter);
  EXPECT_EQ(Global("gPresses"), "1");
}

TEST_F(TextEditTest, IgnoredCharactersAreDroppedButCountAsInput) {
  TTextEdit* edit = MakeEdit("ignore = '<>'");
  Type("a<b>");
  EXPECT_STREQ(edit->GetText().c_str(), "ab");
  EXPECT_EQ(Inputs(), 4);
}

TEST_F(TextEditTest, EnterIsLeftToTheDialog) {
  MakeEdit("");
  Type("\r");
  // Passed up to the dialog, which tells the focus window, the edit, of the default action.
  EXPECT_EQ(Take(), (ProbeLog{"panel:char \r", "dialog:char \r", "panel:message 2 ", "dialog:message 2 "}));
}

TEST_F(TextEditTest, PastesAreCutToTheLengthBeforeTheyAreFiltered) {
  RecordingEdit* edit = MakeEdit("length = 4, ignore = '<'");
  EXPECT_TRUE(
      edit->Paste("a<\x01"
                  "bcdef"));
  EXPECT_STREQ(edit->GetText().c_str(), "ab");
  EXPECT_EQ(edit->GetCaret(), 2);
  EXPECT_FALSE(edit->Paste(""));
  // The platform's clipboard is always empty.
  Key(TEvent::kPaste);
  Key('V', TEvent::kModifierControl);
  EXPECT_STREQ(edit->GetText().c_str(), "ab");
  EXPECT_EQ(edit->mAsked,
            (std::vector<std::pair<int, char>>{{TTextEdit::kPasteKey, 0}, {TTextEdit::kPasteKey, 0}}));
}

TEST_F(TextEditTest, TextFromCodeIsKeptWhole) {
  TTextEdit* edit = MakeEdit("length = 3");
  edit->SetText("longer than three");
  EXPECT_STREQ(edit->GetText().c_str(), "longer than three");
  EXPECT_EQ(edit->GetCaret(), 17);
  EXPECT_EQ(Run("SetLabel('e', 'set'); text = GetLabel('e')"), "");
  EXPECT_EQ(Global("text"), "set");
}

TEST_F(TextEditTest, TheLabelIsTheTextAsItStands) {
  mScript->EnableStringTable(true);
  TTextEdit* edit = MakeEdit("label = 'no_such_label'");
  EXPECT_STREQ(edit->GetText().c_str(), "no_such_label");
  EXPECT_TRUE(mScript->IsStringTableEnabled());
}

TEST_F(TextEditTest, TabGoesRoundTheEditsInTheOrderTheyRegistered) {
  TTextEdit* first = MakeEdit("", "first");
  TTextEdit* second = MakeEdit("", "second");
  TTextEdit* third = MakeEdit("", "third");
  Type("\t");
  EXPECT_EQ(Manager()->GetFocusWindow(), first);
  Type("\t");
  EXPECT_EQ(Manager()->GetFocusWindow(), second);
  // An edit that leaves drops out of the order.
  mPanel->OrphanChild(second);
  delete second;
  Manager()->SetFocusWindow(third);
  Type("\t");
  EXPECT_EQ(Manager()->GetFocusWindow(), first);
  Type("\t");
  EXPECT_EQ(Manager()->GetFocusWindow(), third);
  EXPECT_EQ(Inputs(), 0);
}

}  // namespace
