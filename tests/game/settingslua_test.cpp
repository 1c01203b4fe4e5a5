/*
 * Drives the settings through Lua code run in the window script, then checks the outcome from
 * three sides: globals the script assigned, the settings object, and the stored preference file.
 * The script belongs to the platform rather than to the settings, so it outlives DeleteSettings
 * and can still call the bound functions afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "game/shell/efigsbox.h"
#include "game/shell/settings.h"
#include "settingsfixture.h"
#include "support/logged.h"
#include "support/luaglobal.h"

namespace {

class SettingsLuaTest : public SettingsTest {
 protected:
  void Run(const char* code) { mPlatform.GetWindowManager()->GetScript()->DoLuaString(code); }
  std::string Global(const char* name) { return LuaGlobalText(Lua(), name); }
};

TEST_F(SettingsLuaTest, ScriptsManagePlayersWhateverTheirNames) {
  TSettings* settings = Create();
  // The raw string leaves the backslashes to Lua, which turns \" into a quote and \n into a line
  // break; the C++ literal expected below spells the same bytes.
  Run(R"(
    CreateNewUser("O'Brien \"the\" \\ chef\nsecond line")
    CreateNewUser("%app_title%")
    count = GetNumUsers()
    quoted = IsNameInUse("O'Brien \"the\" \\ chef\nsecond line"))");
  EXPECT_EQ(Global("count"), "2");
  EXPECT_EQ(Global("quoted"), "true");
  EXPECT_EQ(settings->GetUserName(0), str("O'Brien \"the\" \\ chef\nsecond line"));
  // Names are text: one that looks like a label stays as typed.
  EXPECT_EQ(settings->GetCurrentUserName(), str("%app_title%"));

  // The player created last is current, so player 0 must be selected first or the rename would
  // land on player 1, which is then deleted.
  Run(R"(
    SetCurrentUser(0)
    ChangeCurrentUserName("Zoë")
    DeleteUser(1)
    after = GetNumUsers())");
  EXPECT_EQ(Global("after"), "1");
  EXPECT_EQ(settings->GetCurrentUserName(), str("Zoë"));
}

// A player's name is kept as given or not at all: the store's text ends at a NUL.
TEST_F(SettingsLuaTest, ANameWithANulIsRefused) {
  TSettings* settings = Create();
  settings->CreateNewUser("Ana");
  const struct {
    const char* call;
    const char* refusal;
  } calls[] = {
      {"CreateNewUser('Bo\\0b')", "]:1: bad argument #1 to 'CreateNewUser' (text with a NUL at byte 3"},
      {"ChangeCurrentUserName('Zo\\0e')",
       "]:1: bad argument #1 to 'ChangeCurrentUserName' (text with a NUL at byte 3"}};
  // Lua decodes \0 itself, and the byte is counted from 1: in "Bo\0b" the NUL is byte 3.
  for (const auto& call : calls) {
    EXPECT_THAT(Logged([&] { Run(call.call); }), testing::HasSubstr(call.refusal)) << call.call;
  }
  EXPECT_EQ(settings->GetNumUsers(), 1);
  EXPECT_EQ(settings->GetCurrentUserName(), str("Ana"));
}

TEST_F(SettingsLuaTest, ScriptsSetModesFlagsSoundAndLanguage) {
  TSettings* settings = Create();
  Run(R"(
    SetCurrentGameMode(1)
    SetCurrentGameMode(5)
    mode = GetCurrentGameMode()
    InsideGame(true)
    PauseGame(true)
    paused = IsGamePaused()
    switched = ToggleFullScreen()
    ToggleSoundMute()
    InitializeLanguage()
    QuitToMainMenu())");
  // Mode 5 is not taken, so the 1 set before it stands.
  EXPECT_EQ(Global("mode"), "1");
  EXPECT_EQ(Global("paused"), "true");
  EXPECT_EQ(Global("switched"), "false");
  EXPECT_TRUE(settings->IsInsideGame());
  // No player exists here, so the flag is read under user -1; the default is 0, so 1 must come
  // from the file.
  EXPECT_EQ(Stored()->GetInt("soundoff", 0, -1), 1);
}

TEST_F(SettingsLuaTest, GlobalsOfDeletedSettingsDoNothing) {
  Create();
  // Replaces the bound global while the settings still exist, so their deletion has a foreign
  // function to leave alone.
  Run("function PauseGame() replaced = true end");
  TSettings::DeleteSettings();
  Run(R"(
    CreateNewUser("Ghost")
    count = GetNumUsers()
    paused = IsGamePaused()
    InitializeLanguage()
    PauseGame(true))");
  EXPECT_EQ(Global("count"), "nil");
  EXPECT_EQ(Global("paused"), "nil");
  // A global the script bound itself stays its own.
  EXPECT_EQ(Global("replaced"), "true");
  EXPECT_EQ(Stored()->GetNumUsers(), 0);

  // New settings take the globals over.
  Create();
  Run("count = GetNumUsers()");
  EXPECT_EQ(Global("count"), "0");
}

}  // namespace
