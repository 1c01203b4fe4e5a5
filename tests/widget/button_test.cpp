#include "widget/button.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "sound/sdl/soundoutput.h"
#include "sound/soundmanager.h"
#include "support/casename.h"
#include "support/glwidgetfixture.h"
#include "support/soundfixtures.h"
#include "widget/image.h"
#include "widget/text.h"

namespace {

// A command that runs a test's function.
class Command : public TButton::Action {
 public:
  explicit Command(std::function<void(TButton*)> run) : mRun(std::move(run)) {}
  void DoAction(TButton* button) override { mRun(button); }

 private:
  std::function<void(TButton*)> mRun;
};

// Buttons built from Lua descriptions in the panel; untargeted messages go to a recorder. Sounds play on
// a manager without a device.
class ButtonTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    Manager()->AdoptMessageListener(new Recorder(&mLog));
    mFiles.Write("assets/audio/click.ogg", EncodeOggVorbis(SineTone(2000, 1, 22050, 440), 1, 22050));
    mFiles.Write("assets/audio/hover.ogg", EncodeOggVorbis(SineTone(2000, 1, 22050, 660), 1, 22050));
    mFiles.Rescan();
    ASSERT_TRUE(mSounds.GetOutput().OpenWithoutDevice(22050));
    ASSERT_TRUE(mSounds.Init());
  }

  // A button of the keys in the panel.
  TButton* Make(const std::string& keys, const char* name = "b") {
    return WidgetFixture::Make<TButton>("Button { name = '" + std::string(name) + "', " + keys + " }", name);
  }
  // Counts the runs of the button's command.
  void CountRuns(TButton* button) {
    button->SetCommand(std::make_unique<Command>([this](TButton*) { ++mRuns; }));
  }

  TSoundManager mSounds;
  int mRuns = 0;
};

constexpr char kAt100[] = "x = 100, y = 100, w = 80, h = 40";

TEST_F(ButtonTest, PressDragOutAndBackThenReleaseEndsInHoverWithoutAClick) {
  TButton* button = Make(std::string(kAt100) + ", rolloversound = 'audio/hover.ogg'");
  CountRuns(button);
  Send(TEvent::kEventMouseMove, 120, 120);
  EXPECT_EQ(button->GetState(), TButton::kHover);
  EXPECT_EQ(button->GetCurrentLayer(), 2);
  EXPECT_EQ(mSounds.GetStreamCount(), 1) << "the hover sound";
  Send(TEvent::kEventMouseDown, 120, 120);
  EXPECT_EQ(button->GetState(), TButton::kPressed);
  EXPECT_EQ(button->GetCurrentLayer(), 1);
  // Out: the button, as a mouse listener, sees the move and lets go.
  Send(TEvent::kEventMouseMove, 300, 250);
  EXPECT_EQ(button->GetState(), TButton::kNormal);
  EXPECT_EQ(button->GetCurrentLayer(), 0);
  Send(TEvent::kEventMouseMove, 120, 120);
  EXPECT_EQ(button->GetState(), TButton::kHover);
  EXPECT_EQ(mSounds.GetStreamCount(), 2) << "hovered again";
  Send(TEvent::kEventMouseUp, 120, 120);
  EXPECT_EQ(button->GetState(), TButton::kHover);
  EXPECT_EQ(mRuns, 0);
}

TEST_F(ButtonTest, AReleaseOutsideRunsNothingAndLetsTheMouseGo) {
  TButton* button = Make(kAt100);
  CountRuns(button);
  Send(TEvent::kEventMouseDown, 120, 120);
  Send(TEvent::kEventMouseUp, 10, 10);
  EXPECT_EQ(button->GetState(), TButton::kNormal);
  EXPECT_EQ(mRuns, 0);
  Take();
  // No longer capturing: a move far away reaches the panel.
  Send(TEvent::kEventMouseMove, 10, 10);
  EXPECT_EQ(Take(), (ProbeLog{"panel:move 10,10", "dialog:move 10,10"}));
}

TEST_F(ButtonTest, AClickShowsItsLookPlaysThenClosesRunsPostsFlipsAndHovers) {
  TButton* button = Make(std::string(kAt100) +
                         ", type = kToggle, close = true, sound = 'audio/click.ogg',"
                         " rolloversound = 'audio/hover.ogg'");
  std::vector<std::string> seen;
  button->SetCommand(std::make_unique<Command>([&](TButton* b) {
    seen = {std::to_string(b->GetCurrentLayer()), std::to_string(mSounds.GetStreamCount()),
            Global("gReturnValue"), b->IsOn() ? "on" : "off"};
    seen.insert(seen.end(), mLog.begin(), mLog.end());
  }));
  Send(TEvent::kEventMouseMove, 120, 120);
  Send(TEvent::kEventMouseDown, 120, 120);
  Take();
  Send(TEvent::kEventMouseUp, 120, 120);
  // At the command: the pressed look of an off toggle (layer 1), the hover and click sounds played, the
  // dialog's result set, not yet flipped, and nothing delivered.
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "b", "off"}));
  // Then the close message before the press message, the flip, and the hover look of on.
  EXPECT_EQ(Take(),
            (ProbeLog{"listener:1 " + std::string(mDialog->GetWindowIdText().c_str()), "panel:message 3 b"}));
  EXPECT_TRUE(button->IsOn());
  EXPECT_EQ(button->GetCurrentLayer(), 3);
}

struct PopCase {
  const char* name;
  const char* keys;
  ProbeLog delivered;
};

class ButtonPopTest : public ButtonTest, public testing::WithParamInterface<PopCase> {};

TEST_P(ButtonPopTest, ACommandThatClosesItsDialogDropsThePressUnlessItGoesToTheParent) {
  TButton* button = Make(std::string(kAt100) + GetParam().keys);
  button->SetCommand(
      std::make_unique<Command>([](TButton*) { TWindowManager::GetInstance()->PopModal("dialog"); }));
  Click(120, 120);
  EXPECT_EQ(button->GetState(), TButton::kNormal);
  EXPECT_EQ(Take(), GetParam().delivered);
}

// The press gives the dialog the focus, its closing gives it back to lower.
INSTANTIATE_TEST_SUITE_P(Cases, ButtonPopTest,
                         testing::Values(PopCase{"DroppedWithItsDialog", "", {"dialog:focus", "lower:focus"}},
                                         PopCase{"SentToTheModalBelow",
                                                 ", sendToParent = true",
                                                 {"dialog:focus", "lower:focus", "lower:message 3 b"}}),
                         NameOfCase());

TEST_F(ButtonTest, AButtonWhoseDialogIsCoveredAfterTheClickReturnsToNormal) {
  TButton* button = Make(kAt100);
  button->SetCommand(std::make_unique<Command>([this](TButton*) { Push("above", TRect(0, 0, 10, 10)); }));
  Send(TEvent::kEventMouseMove, 120, 120);
  Click(120, 120);
  EXPECT_EQ(button->GetState(), TButton::kNormal);
}

TEST_F(ButtonTest, ACloseButtonOutsideAnyModalWindowOnlyPostsItsPress) {
  TButton* closer = Make("close = true");
  ProbeWindow loose(&mLog, "loose", TRect(0, 0, 100, 100));
  mPanel->OrphanChild(closer);
  loose.AdoptChild(closer, true);
  EXPECT_FALSE(closer->DoCommand());
  Send(TEvent::kEventIdle);
  EXPECT_EQ(Take(), (ProbeLog{"loose:message 3 b"}));
  EXPECT_EQ(Global("gReturnValue"), "nil");
  loose.OrphanChild(closer);
  delete closer;
}

struct RadioCase {
  const char* name;
  std::vector<int> groupStarts;  // of the buttons 1 to 4, adopted in that order
  int turnedOn;
  std::vector<bool> onAfter;
};

class RadioTest : public ButtonTest, public testing::WithParamInterface<RadioCase> {};

// Every button starts on; the one turned on is a radio button, the others toggles, which a radio group
// turns off as well.
TEST_P(RadioTest, TurningARadioButtonOnTurnsOffTheOthersOfItsGroupOnly) {
  const RadioCase& c = GetParam();
  std::string buttons;
  for (int i = 1; i <= 4; ++i) {
    const bool starts = std::find(c.groupStarts.begin(), c.groupStarts.end(), i) != c.groupStarts.end();
    buttons += std::string(starts ? "BeginGroup(), " : "") + "Button { name = 'r" + std::to_string(i) +
               "', type = " + (i == c.turnedOn ? "kRadio" : "kToggle") + " }, ";
  }
  EXPECT_EQ(BuildIn(mPanel, buttons), "");
  std::vector<TButton*> all;
  for (const char* name : {"r1", "r2", "r3", "r4"}) all.push_back(Get<TButton>(name));
  for (TButton* button : all) button->SetOn(true);
  all[size_t(c.turnedOn - 1)]->SetOn(true);
  std::vector<bool> on;
  for (TButton* button : all) on.push_back(button->IsOn());
  EXPECT_EQ(on, c.onAfter);
}

INSTANTIATE_TEST_SUITE_P(Groups, RadioTest,
                         testing::Values(RadioCase{"NoGroup", {}, 3, {true, true, true, true}},
                                         RadioCase{"GroupStartsAfterIt", {3}, 2, {true, true, true, true}},
                                         RadioCase{"OneGroup", {1}, 2, {false, true, false, false}},
                                         RadioCase{"SecondOfTwoGroups", {1, 3}, 4, {true, true, false, true}},
                                         RadioCase{"FirstOfTwoGroups", {1, 3}, 1, {true, false, true, true}}),
                         NameOfCase());

#define RADIO(name, x) "Button { name = '" name "', type = kRadio, x = " #x ", y = 0, w = 10, h = 10 }"

TEST_F(ButtonTest, AClickOnARadioButtonTurnsItOnAndItsGroupOff) {
  BuildIn(mPanel, "BeginGroup()," RADIO("r1", 100) "," RADIO("r2", 120));
  Get<TButton>("r1")->SetOn(true);
  EXPECT_EQ(Get<TButton>("r1")->GetCurrentLayer(), 1);
  Click(125, 5);
  EXPECT_FALSE(Get<TButton>("r1")->IsOn());
  EXPECT_TRUE(Get<TButton>("r2")->IsOn());
  EXPECT_EQ(Get<TButton>("r1")->GetCurrentLayer(), 0);
  EXPECT_EQ(Get<TButton>("r2")->GetCurrentLayer(), 3) << "on and hovered";
}

TEST_F(ButtonTest, LuaCommandsRunOnClickAndMayReplaceThemselves) {
  // A screen flow waiting for messages runs the commands.
  Run("return function() while true do WaitForMessage() end end");
  Run("function Second() runs = runs .. ' second' end\n"
      "function First() runs = runs .. ' first'; SetCommand('b', Second) end\n"
      "runs = ''");
  Make(std::string(kAt100) + ", command = First");
  Make("x = 0, y = 0, w = 10, h = 10, command = 'not a function'", "c");
  EXPECT_EQ(Get<TButton>("c")->DoCommand(), false);
  Click(120, 120);
  Click(120, 120);
  EXPECT_EQ(Global("runs"), " first second");
}

TEST_F(ButtonTest, LabelsAreTheTextOfTheLabelChild) {
  TButton* button = Make(std::string(kAt100) + ", Text { name = 'label', w = 80, h = 40, label = 'OK' }");
  EXPECT_STREQ(button->GetLabel().c_str(), "OK");
  EXPECT_EQ(Run("SetLabel('b', 'Cancel'); text = GetLabel('b')"), "");
  EXPECT_EQ(Global("text"), "Cancel");
  // A label child shows in every look and takes no click from the button.
  button->SetCurrentLayer(2);
  EXPECT_TRUE(Find("label")->IsVisible());
  CountRuns(button);
  Click(120, 120);
  EXPECT_EQ(mRuns, 1);
  TButton* bare = Make("x = 0, y = 0, w = 10, h = 10", "bare");
  EXPECT_STREQ(bare->GetLabel().c_str(), "");
}

struct EnterCase {
  const char* name;
  const char* keys;  // of the button "d"
  bool closes;       // its command pops the dialog
  bool hidden;
  ProbeLog delivered;  // after Enter
};

class EnterTest : public ButtonTest, public testing::WithParamInterface<EnterCase> {};

TEST_P(EnterTest, EnterRunsTheShownDefaultButtonElseTellsTheFocusWindow) {
  TButton* button = Make(std::string(kAt100) + GetParam().keys, "d");
  const bool closes = GetParam().closes;
  button->SetCommand(std::make_unique<Command>([closes](TButton*) {
    if (closes) TWindowManager::GetInstance()->PopModal("dialog");
  }));
  if (GetParam().hidden) button->SetFlags(button->GetFlags() & ~TWindow::kFlagVisible);
  Send(TEvent::kEventChar, 0, 0, TEvent::kEnter);
  EXPECT_EQ(Take(), GetParam().delivered);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnterTest,
    testing::Values(
        // A default button that stays on screen: its press alone, as a click.
        EnterCase{"Stays", ", default = true", false, false, {"dialog:char \r", "panel:message 3 d"}},
        EnterCase{"Closes", ", default = true", true, false, {"dialog:char \r", "lower:focus"}},
        EnterCase{"NotDefault", "", true, false, {"dialog:char \r", "dialog:message 2 "}},
        EnterCase{"Hidden", ", default = true", true, true, {"dialog:char \r", "dialog:message 2 "}}),
    NameOfCase());

// Enter on a dialog whose default button closes it, and whose command opens a dialog in the same press
// (as the screen flow opens the notice of a save that the command made fail): one press, and the dialog
// opened stays up once the close is delivered, on the window below the one closed.
class EnterOpensTest : public WidgetFixture {};

TEST_F(EnterOpensTest, EnterIsOnePressAndTheDialogItOpensStaysUp) {
  TButton* ok = Make<TButton>("Button { name = 'ok', w = 80, h = 40, close = true, default = true }", "ok");
  ProbeModal* notice = nullptr;
  ok->SetCommand(std::make_unique<Command>([&](TButton*) { notice = Push("notice", TRect(0, 0, 10, 10)); }));
  const std::string closed = mDialog->GetWindowIdText().c_str();
  Send(TEvent::kEventChar, 0, 0, TEvent::kEnter);
  // The press, whose receiver has gone with the dialog, goes to the focus window.
  EXPECT_EQ(Take(), (ProbeLog{"dialog:char \r", "notice:focus", "notice:message 1 " + closed,
                              "notice:message 3 ok"}));
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(Manager()->GetTopModalWindow(), notice);
  EXPECT_EQ(notice->GetParent(), mLower);
  EXPECT_EQ(Manager()->GetFocusWindow(), notice);
  const std::list<TModalWindow*>& stack = Manager()->GetModalStack();
  EXPECT_EQ(std::find(stack.begin(), stack.end(), mDialog), stack.end());
  EXPECT_EQ(mLower->GetChildWindow("dialog", -1), nullptr);
}

// Buttons with pictures: each look a solid colour, 40 x 20.
class GLButtonTest : public GLWidgetFixture {
 protected:
  void SetUp() override {
    GLWidgetFixture::SetUp();
    const uint32_t colours[] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF};
    for (int i = 0; i < 4; ++i) WriteSolidPng("look" + std::to_string(i) + ".png", 40, 20, colours[i]);
  }
  // The names of the button's shown children.
  static std::vector<std::string> Shown(TButton* button) {
    std::vector<std::string> shown;
    for (TWindow* child : button->GetChildren())
      if (child->IsVisible()) shown.push_back(child->GetName().c_str());
    return shown;
  }
  // The names shown in each layer.
  static std::vector<std::vector<std::string>> Looks(TButton* button) {
    std::vector<std::vector<std::string>> looks;
    for (int layer = 0; layer < 4; ++layer) {
      button->SetCurrentLayer(layer);
      looks.push_back(Shown(button));
    }
    return looks;
  }
};

TEST_F(GLButtonTest, LooksWithoutAPictureShowTheLastOneBefore) {
  auto* push = Make<TButton>("Button { name = 'push', graphics = { 'look0.png' } }", "push");
  EXPECT_EQ(push->GetRect(), TRect(0, 0, 40, 20));
  using Names = std::vector<std::vector<std::string>>;
  EXPECT_EQ(Looks(push), (Names{{"image0"}, {"image0"}, {"image0"}, {}}));
  auto* toggle = Make<TButton>(
      "Button { name = 'toggle', type = kToggle, graphics = { 'look0.png', 'look1.png' } }", "toggle");
  EXPECT_EQ(Looks(toggle), (Names{{"image0"}, {"image1"}, {"image1"}, {"image1"}}));
  // Missing pictures still get their image window.
  auto* missing =
      Make<TButton>("Button { name = 'missing', graphics = { 'none.png', '', 'look2.png' } }", "missing");
  EXPECT_EQ(Looks(missing), (Names{{"image0"}, {"image0"}, {"image2"}, {}}));
  EXPECT_EQ(TWindow::GetCast<TImage>(Find("image0"))->GetTexture(), nullptr);
}

TEST_F(GLButtonTest, TheLookFollowsTheStateAndIsDrawn) {
  auto* button = Make<TButton>(
      "Button { name = 'b', x = 100, y = 100, type = kToggle,"
      " graphics = { 'look0.png', 'look1.png', 'look2.png', 'look3.png' } }",
      "b");
  BeginFrame(0x000000FF);
  EXPECT_TRUE(Near(Pixel(110, 110), Rgba(0xFF0000FF)));
  EndFrame();
  Send(TEvent::kEventMouseMove, 110, 110);
  BeginFrame(0x000000FF);
  EXPECT_TRUE(Near(Pixel(110, 110), Rgba(0x0000FFFF))) << "off and hovered";
  EndFrame();
  button->SetOn(true);
  BeginFrame(0x000000FF);
  EXPECT_TRUE(Near(Pixel(110, 110), Rgba(0xFFFF00FF))) << "on and hovered";
  EndFrame();
}

TEST_F(GLButtonTest, PressesOnDarkMaskPixelsMissTheButton) {
  // Dark on the left half (each of red, green and blue below 20), light on the right.
  WritePng("mask.png", 20, 10, [](int x, int) { return x < 10 ? 0x131313FFu : 0x141414FFu; });
  auto* button =
      Make<TButton>("Button { name = 'b', x = 100, y = 100, w = 80, h = 40, mask = 'mask.png' }", "b");
  int runs = 0;
  button->SetCommand(std::make_unique<Command>([&](TButton*) { ++runs; }));
  Click(120, 120);
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(button->GetState(), TButton::kNormal);
  Click(160, 120);
  EXPECT_EQ(runs, 1);
}

}  // namespace
