#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/shell/settings.h"
#include "platform/platform.h"
#include "platform/sdl/platformdata.h"
#include "prefs/prefs.h"
#include "support/documents.h"
#include "support/prefssandbox.h"
#include "support/windowfixture.h"
#include "window/windowmanager.h"

// A platform with a window script, string tables for English, French and German (their "app_title"
// says which), and a preference file in a sandbox. The settings made in a test go with the fixture.
class SettingsTest : public testing::Test {
 protected:
  SettingsTest() {
    for (const char* code : {"en", "fr", "de"}) {
      mSandbox.Write(std::string("assets/strings/") + code + "/strings.xml",
                     StringTableDocument({{"app_title", std::string("Tolvash ") + code}}));
    }
    mSandbox.Rescan();
    mPlatform.GetWindowManager()->AttachWindowScript(new FakeScript(&mLog));
  }
  ~SettingsTest() override { TSettings::DeleteSettings(); }

  // Settings whose globals are bound in the window script.
  TSettings* Create() { return TSettings::CreateSettings(); }
  // The preference file as it now is.
  static std::unique_ptr<TPrefs> Stored() { return std::make_unique<TPrefs>(false); }
  // Writes players into the file before the settings read it: their names, and the current one.
  static void StorePlayers(std::initializer_list<const char*> names, int current) {
    TPrefs prefs(true);
    int user = 0;
    for (const char* name : names) prefs.SetStr(TSettings::kNameKey, name, user++, false);
    prefs.SetInt("curuser", current, -1, true);
  }
  str WindowTitle() const { return mPlatform.GetPlatformData()->GetWindowTitle(); }
  lua_State* Lua() const { return mPlatform.GetWindowManager()->GetScript()->GetState(); }

  PrefsSandbox mSandbox;
  ProbeLog mLog;
  TPlatform mPlatform;
};
