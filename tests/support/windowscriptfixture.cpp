/*
 * Builds a window manager with a screen and a window script, so that tests can run Lua and click
 * on the windows it makes. Running code, building windows and pressing a button hand back what was
 * written to stderr meanwhile, so an empty string means nothing was reported. The test button only
 * posts messages when the mouse is released; later idle events deliver them and delete what they
 * closed.
 */
#include "support/windowscriptfixture.h"

#include <gtest/gtest.h>

#include "support/luaglobal.h"
#include "task/tasklist.h"
#include "window/windowstyle.h"

TWindow* TestButtonDynamicCreate() {
  return new TestButton;
}

void TestButton::Init(TWindowStyle& style) {
  TWindow::Init(style);
  mLabel = style.GetString("label", "");
  mClose = style.GetBool("close", false);
}

// The close request is queued ahead of the button press, while gReturnValue is set at once, before
// either message is delivered.
bool TestButton::OnMouseUp(const TPoint&) {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (mClose) {
    TModalWindow* modal = FindParentModal();
    manager->PostWindowMessage(
        new TMessage(TMessage::kCloseWindow, modal ? modal->GetWindowIdText() : str(), nullptr));
    manager->GetScript()->SetGlobalString("gReturnValue", GetName());
  }
  manager->PostWindowMessage(new TMessage(TMessage::kButtonPress, GetName(), GetParent()));
  return true;
}

std::vector<TScriptWidgets::TType> TestWidgets::GetTypes() const {
  return {{"Button", TestButton::ClassId()}, {"Window", TWindow::ClassId()}};
}

// For a window that is not a TestButton the result is false and *label stays as it was.
bool TestWidgets::GetLabel(TWindow* window, str* label) const {
  auto* button = GetCast<TestButton>(window);
  if (button) *label = button->mLabel;
  return button != nullptr;
}

void TestWidgets::SetLabel(TWindow* window, const str& label) const {
  if (auto* button = GetCast<TestButton>(window)) button->mLabel = label;
}

void TestWidgets::SetCommand(TWindow* button, std::unique_ptr<TLuaFunction> command) const {
  GetCast<TestButton>(button)->mCommand = std::move(command);
}

WindowScriptFixture::WindowScriptFixture(std::unique_ptr<TScriptWidgets> widgets) : mScreen(new TScreen) {
  mScreen->SetName("screen");
  Manager()->SetScreen(mScreen);
  mScreen->SetWindowSize(800, 600);
  mScript = new TWindowScript(nullptr, std::move(widgets));
  Manager()->AttachWindowScript(mScript);
  L = mScript->GetState();
  mFiles.Rescan();
}

std::string WindowScriptFixture::Run(const std::string& code) {
  // GoogleTest allows one stderr capture at a time, so this must not be called while another is
  // open.
  testing::internal::CaptureStderr();
  mScript->DoLuaString(code.c_str());
  return testing::internal::GetCapturedStderr();
}

std::string WindowScriptFixture::Global(const char* name) {
  return LuaGlobalText(L, name);
}

void WindowScriptFixture::Pass() {
  mPlatform.GetTaskList()->DoAll(TTask::kIdleContext);
}

void WindowScriptFixture::WriteScript(const std::string& name, const std::string& code) {
  mFiles.Write("assets/" + name, code);
  mFiles.Rescan();
}

std::string WindowScriptFixture::BuildIn(TWindow* parent, const std::string& windows) {
  // The parent is pushed for the length of the run, so that MakeDialog builds the windows inside
  // it, and popped again whatever the log says.
  mScript->PushWindow(parent);
  const std::string log = Run("MakeDialog { " + windows + " }");
  mScript->PopWindow();
  return log;
}

TWindow* WindowScriptFixture::Find(const char* name) {
  return Manager()->GetTopModalWindow()->GetChildWindow(name, -1);
}

// Sends only the release, which is all a TestButton acts on, to the middle of the window: edges at
// 100 and 180 give 140. Press sends the whole sequence of move, down and up.
void WindowScriptFixture::Click(TWindow* window) {
  TRect rect;
  window->GetWindowRect(&rect);
  Send(TEvent::kEventMouseUp, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  Send(TEvent::kEventIdle);  // deletes what the click closed, which posts the modal-closed message
}

std::string WindowScriptFixture::Press(const char* name) {
  TWindow* window = Find(name);
  EXPECT_NE(window, nullptr) << name << " is not on " << TopName();
  if (!window) return std::string();
  TRect rect;
  window->GetWindowRect(&rect);
  const int x = (rect.left + rect.right) / 2;
  const int y = (rect.top + rect.bottom) / 2;
  // The capture starts after the early return above, which would otherwise leave it open for the
  // next one to trip over.
  testing::internal::CaptureStderr();
  // The pointer comes over the window first: a button it leaves lets go of the mouse.
  Send(TEvent::kEventMouseMove, x, y);
  Send(TEvent::kEventMouseDown, x, y);
  Send(TEvent::kEventMouseUp, x, y);
  // One tick delivers the messages the click posted, the next deletes what they closed.
  Send(TEvent::kEventIdle);
  Send(TEvent::kEventIdle);
  return testing::internal::GetCapturedStderr();
}

std::string WindowScriptFixture::TopName() {
  TModalWindow* top = Manager()->GetTopModalWindow();
  return top ? top->GetName().c_str() : "(no modal window)";
}
