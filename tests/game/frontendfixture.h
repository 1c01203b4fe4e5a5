#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/shell/gamewindowtypes.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "support/documents.h"
#include "support/prefssandbox.h"
#include "support/windowscriptfixture.h"
#include "widget/standardwidgets.h"
#include "window/windowmanager.h"

// The window script with the standard widgets and the game's window types, the game's settings on a
// sandboxed preference file, and English and German string tables holding the labels given. Screens
// are built inside the modal window "screen".
class FrontEndFixture : public WindowScriptFixture {
 protected:
  FrontEndFixture() : WindowScriptFixture(std::make_unique<TStandardWidgets>()) {}

  void SetUp() override {
    TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
    RegisterGameWindowTypes(Manager());
    mModal = Push("screen", TRect(0, 0, 800, 600));
  }
  void TearDown() override { TSettings::DeleteSettings(); }

  // The language's string table (English when called with "en", which is also the engine's start table).
  void WriteStrings(const std::string& code, const std::vector<std::pair<std::string, std::string>>& rows) {
    mFiles.Write("assets/strings/" + code + "/strings.xml", StringTableDocument(rows));
    if (code == "en") mFiles.Write("assets/strings.xml", StringTableDocument(rows));
    mFiles.Rescan();
  }
  // Builds the Lua window descriptions inside the screen; returns what the script wrote to the log.
  std::string Build(const std::string& windows) { return BuildIn(mModal, windows); }

  ProbeModal* mModal = nullptr;
};
