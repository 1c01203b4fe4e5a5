#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frontendfixture.h"
#include "game/shell/efigsbox.h"
#include "script/runbudget.h"
#include "support/stagedasset.h"
#include "widget/button.h"

// The game's flow, scripts/mainloop.lua, on the real main menu for the player "Ana"; the menu's screen
// file may begin with Lua of the test's.
class MainLoopFixture : public FrontEndFixture {
 protected:
  virtual std::string MenuFirst() const { return ""; }

  void SetUp() override {
    FrontEndFixture::SetUp();
    SetUpTheGame();
    testing::internal::CaptureStderr();  // labels and sounds that the sandbox has not
    const bool started = mScript->RunFlow("scripts/mainloop.lua");
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(started);
    ASSERT_NE(Find("mainmenu_credits"), nullptr);
  }

  // The settings with the player, the string table with the labels given, and the game's screen files,
  // the flow not yet run.
  void SetUpTheGame(const std::vector<std::pair<std::string, std::string>>& labels = {}) {
    std::vector<std::pair<std::string, std::string>> strings = {{"app_title", "Tolvash"}};
    strings.insert(strings.end(), labels.begin(), labels.end());
    WriteStrings("en", strings);
    TSettings* settings = TSettings::CreateSettings();
    settings->LoadStateForCurrentUser();
    settings->CreateNewUser("Ana");
    settings->GetLanguage()->MarkChosenLanguage();
    for (const char* script : {"scripts/mainloop.lua", "scripts/looks.lua", "scripts/menu.lua",
                               "scripts/mainmenu.lua", "scripts/quit.lua", "scripts/credits.lua"}) {
      WriteScript(script, StagedAsset("data", script));
    }
    WriteScript("scripts/menu.lua", MenuFirst() + "\n" + StagedAsset("data", "scripts/menu.lua"));
  }

  void TearDown() override {
    TRunBudget::SetLimit(0);
    FrontEndFixture::TearDown();
  }

  // Runs the named button's click on the top screen (the sandbox has no pictures, which give the menu's
  // buttons their size), then lets the messages and the windows to delete go; returns the log.
  std::string Click(const char* name) {
    auto* button = GetCast<TButton>(Find(name));
    EXPECT_NE(button, nullptr) << name << " is not on " << TopName();
    if (!button) return std::string();
    testing::internal::CaptureStderr();
    button->DoCommand();
    Send(TEvent::kEventIdle);
    Send(TEvent::kEventIdle);
    return testing::internal::GetCapturedStderr();
  }

  // The menu answers: Quit asks, and No goes back to the menu.
  void ExpectTheMenuAnswers() {
    ASSERT_NE(Find("mainmenu_quit"), nullptr) << TopName();
    Click("mainmenu_quit");
    ASSERT_NE(Find("quit_no"), nullptr) << TopName();
    Click("quit_no");
    EXPECT_NE(Find("mainmenu_quit"), nullptr) << TopName();
  }
};
