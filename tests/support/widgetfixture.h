#pragma once

#include <memory>
#include <string>

#include "core/asset.h"
#include "support/logged.h"
#include "support/stagedasset.h"
#include "support/windowscriptfixture.h"
#include "widget/standardwidgets.h"
#include "window/windowscript.h"

// The window script with the standard widgets, on a screen of 800 x 600, with an asset manager for
// pictures and sounds and the script's files in a sandbox. Widgets go into "panel", a probe filling the
// modal window "dialog" (400 x 300), which lies on the modal window "lower"; the panel takes button
// presses.
class WidgetFixture : public WindowScriptFixture {
 protected:
  WidgetFixture() : WindowScriptFixture(std::make_unique<TStandardWidgets>()) {}

  void SetUp() override {
    mLower = Push("lower", TRect(0, 0, 800, 600));
    mDialog = Push("dialog", TRect(0, 0, 400, 300));
    mPanel = Child(mDialog, "panel", TRect(0, 0, 400, 300));
    mPanel->mTakesMessages = {TMessage::kButtonPress};
  }

  // The window of the Lua description, built in the panel; the log is emptied.
  template <class T>
  T* Make(const std::string& windowDescription, const char* name) {
    EXPECT_EQ(BuildIn(mPanel, windowDescription), "");
    T* window = Get<T>(name);
    EXPECT_NE(window, nullptr) << windowDescription;
    Take();
    return window;
  }
  // Copies a file of the game's data, as the build staged it for the archive, into the sandbox's assets.
  void Stage(const char* archive, const std::string& name) {
    std::string bytes = StagedAsset(archive, name);
    ASSERT_FALSE(bytes.empty()) << name << " was not built";
    mFiles.Write("assets/" + name, bytes);
    mFiles.Rescan();
  }
  void Click(int x, int y) {
    Send(TEvent::kEventMouseDown, x, y);
    Send(TEvent::kEventMouseUp, x, y);
  }

  TAssetManager mAssets;
  ProbeModal* mLower = nullptr;
  ProbeModal* mDialog = nullptr;
  ProbeWindow* mPanel = nullptr;
};
