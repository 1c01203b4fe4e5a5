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

// Writes the current player "Ada" of this edition, whose saved bytes under the key are these, into
// the preference file before the settings read it.
inline void StorePlayerBytes(const char* key, const std::string& bytes) {
  TPrefs prefs(true);
  prefs.SetStr(TSettings::kNameKey, "Ada", 0, false);
  prefs.SetStr("kx_portalkey", TSettings::PORTAL_KEY, 0, false);
  prefs.SetBinary(key, bytes.data(), unsigned(bytes.size()), 0, false);
  prefs.SetInt("curuser", 0, -1, true);
}

// The bytes the preference file now holds under the key for player 0; "" when it holds none.
inline std::string StoredPlayerBytes(const char* key) {
  const TPrefs prefs(false);
  const int length = prefs.GetBinary(key, nullptr, 0, 0);
  if (length <= 0) return std::string();
  std::string bytes(size_t(length), '\0');
  prefs.GetBinary(key, &bytes[0], unsigned(length), 0);
  return bytes;
}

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
