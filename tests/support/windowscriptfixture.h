#pragma once

#include <memory>
#include <string>

#include "script/luaobjectwrapper.h"
#include "support/filesandbox.h"
#include "support/windowfixture.h"
#include "window/screen.h"
#include "window/scriptwidgets.h"
#include "window/windowscript.h"

class TestButton;
TWindow* TestButtonDynamicCreate();

// Stands in for the standard button, so that the window script's tests need no widget: a label, an on
// state and a command; a click with "close" set closes its modal window with its name as the dialog's
// result, then posts a button press to its parent. Its leave handler counts.
class TestButton : public TWindow {
  HM_CREATABLE_WINDOW(TestButton, TWindow)

 public:
  void Init(TWindowStyle& style) override;
  bool OnMouseUp(const TPoint& point) override;
  bool OnMouseLeave() override {
    ++mLeaves;
    return true;
  }

  str mLabel;
  bool mOn = false;
  bool mClose = false;
  int mLeaves = 0;
  std::unique_ptr<TLuaFunction> mCommand;
};

// Knows the test button as "Button" beside the plain "Window".
class TestWidgets : public TScriptWidgets {
 public:
  std::vector<TType> GetTypes() const override;
  bool GetLabel(TWindow* window, str* label) const override;
  void SetLabel(TWindow* window, const str& label) const override;
  bool IsButton(TWindow* window) const override { return GetCast<TestButton>(window) != nullptr; }
  void SetCommand(TWindow* button, std::unique_ptr<TLuaFunction> command) const override;
  bool IsOn(TWindow* button) const override { return GetCast<TestButton>(button)->mOn; }
  void SetOn(TWindow* button, bool on) const override { GetCast<TestButton>(button)->mOn = on; }
};

// A platform with a screen of 800 x 600 and the window script attached (with the test widgets, unless
// others are given), script files in a sandbox.
class WindowScriptFixture : public WindowFixture {
 protected:
  explicit WindowScriptFixture(std::unique_ptr<TScriptWidgets> widgets = std::make_unique<TestWidgets>());

  // Runs Lua text on the script; returns what it wrote to the debug log.
  std::string Run(const std::string& code);
  std::string Global(const char* name);
  // One idle pass of the platform's main task list (which resumes the script's coroutine).
  void Pass();
  // Writes a script file under the assets ("scripts/x.lua" is read by the script as such).
  void WriteScript(const std::string& name, const std::string& code);
  // Builds the Lua window descriptions (a list of calls such as "Button { ... }") inside the parent;
  // returns what the script wrote to the debug log.
  std::string BuildIn(TWindow* parent, const std::string& windows);
  // The window of that name under the top modal window.
  TWindow* Find(const char* name);
  // The same as a T (null when it is not one).
  template <class T>
  T* Get(const char* name) {
    return TWindow::GetCast<T>(Find(name));
  }
  // Sends a mouse-up at the window's centre through the window manager, then an idle tick.
  void Click(TWindow* window);
  // Presses and releases the mouse at the centre of the named window of the top screen, as a player
  // clicks, then lets the messages and the windows to delete go; returns what was written to the log.
  std::string Press(const char* name);
  // The name of the top modal window.
  std::string TopName();

  FileSandbox mFiles;
  TScreen* mScreen;
  TWindowScript* mScript;  // owned by the platform's task list
  lua_State* L;
};
