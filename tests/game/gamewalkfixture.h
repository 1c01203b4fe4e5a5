#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "file/file.h"
#include "game/shell/efigsbox.h"
#include "game/shell/gamemain.h"
#include "game/shell/settings.h"
#include "platform/hollowmarexec.h"
#include "platform/platform.h"
#include "platform/sdl/platformdata.h"
#include "prefs/prefs.h"
#include "render/renderer.h"
#include "screenlook.h"
#include "sound/soundmanager.h"
#include "support/faketime.h"
#include "support/gamewalk.h"
#include "support/gltestdisplay.h"
#include "support/savedconfig.h"
#include "support/tempdir.h"
#include "task/task.h"
#include "task/tasklist.h"
#include "toolkit/sound/soundmanager.h"
#include "toolkit/transition/transitionmanager.h"
#include "widget/button.h"
#include "widget/slider.h"
#include "widget/text.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

// Walks through the real game on the staged data set: the game's own main loop runs, and the walk's
// steps (waiting for a screen, clicking a named window, typing, checking, taking screenshots) run one
// after another on the platform's idle passes.
namespace gamewalk {

// A step that has not finished after this many passes fails the walk (the game is stuck).
constexpr int kPassLimit = 20000;
// Passes given to the game between two steps, so that events, messages and the script's commands settle.
constexpr int kSettlePasses = 40;

// Every text on the screens shown: none may be a missing label's placeholder.
inline void ExpectNoMissingLabels(TWindow* window, const std::string& shot) {
  if (const TText* text = GetCast<TText>(window)) {
    EXPECT_EQ(std::string(text->GetText().c_str()).find("####"), std::string::npos)
        << shot << ": " << window->GetName().c_str();
  }
  for (TWindow* child : window->GetChildren()) ExpectNoMissingLabels(child, shot);
}

// Runs the walk's steps one after another on the main task list, then quits the game if it still runs.
class Walk : public TTask {
 public:
  // done is set once every step has finished. With a clock, every pass moves it on by frameMs. The
  // game has settle passes after each step.
  Walk(std::vector<Step> steps, bool* done, FakeTime* clock, uint32_t frameMs, int settle)
      : mSteps(std::move(steps)), mDone(done), mClock(clock), mFrameMs(frameMs), mSettlePasses(settle) {}

  bool Ready(ETaskContext context) override { return context == kIdleContext; }
  bool DoTask() override {
    if (mClock) mClock->Advance(mFrameMs);
    if (mSettle > 0) {
      --mSettle;
      return true;
    }
    if (mNext == mSteps.size()) return false;
    if (mSteps[mNext]()) {
      *mDone = ++mNext == mSteps.size();
      mPasses = 0;
      mSettle = mSettlePasses;
    } else if (++mPasses > kPassLimit) {
      TModalWindow* top = Windows()->GetTopModalWindow();
      ADD_FAILURE() << "step " << mNext << " of the walk never finished, on the screen "
                    << (top ? top->GetName().c_str() : "(none)");
      TPlatform::GetInstance()->Exit(0);
      return false;
    }
    return true;
  }

 private:
  std::vector<Step> mSteps;
  bool* mDone;
  FakeTime* mClock;
  uint32_t mFrameMs;
  int mSettlePasses;
  size_t mNext = 0;
  int mPasses = 0;
  int mSettle = mSettlePasses;
};

inline Walk* gWalk = nullptr;
// Called with the platform before the game's main function starts, when set.
inline std::function<void(TPlatform*)> gBeforeMain;

inline void WalkMain(TPlatform* platform, const char* commandLine) {
  // Other tests' windows on the same display server take the focus; the game in the background would
  // sleep up to a second between the walk's steps.
  platform->GetPlatformData()->SetSleeper([](uint32_t) {});
  if (gBeforeMain) gBeforeMain(platform);
  platform->AdoptTask(gWalk);
  Main(platform, commandLine);
}

// The real game on the staged data set, with a fresh user folder, under the display server.
class GameWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    mFolder = cwd;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data) mSavedDataHome = data;
    setenv("XDG_DATA_HOME", mHome.path().c_str(), 1);
    mFileFolders = {TFile::mAssetsDir, TFile::mUserDir, TFile::mCommonDir, TFile::mDesktopDir};
  }
  void TearDown() override {
    if (mSavedDataHome.empty())
      unsetenv("XDG_DATA_HOME");
    else
      setenv("XDG_DATA_HOME", mSavedDataHome.c_str(), 1);
    ASSERT_EQ(chdir(mFolder.c_str()), 0);
    // The game found its own folders.
    TFile::ShutDownFileSystem();
    TFile::mAssetsDir = mFileFolders[0];
    TFile::mUserDir = mFileFolders[1];
    TFile::mCommonDir = mFileFolders[2];
    TFile::mDesktopDir = mFileFolders[3];
  }

  // Starts the game and walks the steps until the game ends; true when every step finished. With
  // frameMs, the game's time runs that far a pass instead of in real time; a walk whose steps wait for
  // what they need may give the game fewer settle passes.
  static bool Play(std::vector<Step> steps, uint32_t frameMs = 0, int settlePasses = kSettlePasses) {
    BrightfoldInit();
    TPlatform::SetConfig(TSettings::kWindowedKey, "1");
    bool done = false;
    std::unique_ptr<FakeTime> clock;
    if (frameMs) {
      clock = std::make_unique<FakeTime>();
      clock->Set(1000);
    }
    gWalk = new Walk(std::move(steps), &done, clock.get(), frameMs, settlePasses);
    char program[] = "game";
    char* argv[] = {program};
    HollowmarExec(1, argv, WalkMain, false);
    gWalk = nullptr;
    return done;
  }

  // The pause screen is on top (its modal is named after its script, so it is known by its button).
  static bool Paused() { return OnTop("pause_resume") != nullptr; }
  // The step, run once no pause screen is on top: another test's window on the same display server can
  // take the focus, which pauses a game. The walk resumes it.
  static Step Unpaused(Step step) {
    auto waited = std::make_shared<int>(0);
    return [step, waited] {
      if (!Paused()) return step();
      // The press is made again should it be lost.
      if ((*waited)++ % 200 == 0) Click("pause_resume")();
      return false;
    };
  }
  // From a level through its pause screen to the main menu.
  static std::vector<Step> LeaveTheLevel() {
    return {Until([] {
              TModalWindow* top = Windows()->GetTopModalWindow();
              return Paused() || (top && top->GetName() == "tolvash");
            }),
            [] {
              if (!OnTop("pause_mainmenu")) Key(SDLK_ESCAPE)();
              return true;
            },
            Screen("pause_mainmenu"), Click("pause_mainmenu"), Screen("mainmenu_play")};
  }
  // From a level through its pause screen to the main menu, and out of the game.
  static std::vector<Step> LeaveTheLevelAndQuit() {
    std::vector<Step> steps = LeaveTheLevel();
    steps.insert(steps.end(), {Click("mainmenu_quit"), Screen("quit_yes"), Click("quit_yes")});
    return steps;
  }
  // Draws the modal stack, writes it as name.png under HM_SCREENSHOT_DIR, and looks for missing labels.
  static Step Shot(const char* name) {
    return [name] {
      TRenderer* renderer = TRenderer::GetInstance();
      if (!renderer->BeginDraw(false)) return false;
      Windows()->DrawLayer(TWindow::kDrawNormal);
      WriteScreenshot(name, TRect(0, 0, 800, 600), 600);
      // The shown screen is not one colour.
      const std::vector<TColor32> pixels = ReadBackPixels(TRect(0, 0, 800, 600), 600);
      size_t same = 0;
      for (const TColor32& c : pixels) same += c == pixels.front();
      EXPECT_LT(same, pixels.size() / 2) << name;
      renderer->EndDraw(false);
      for (TModalWindow* modal : Windows()->GetModalStack()) ExpectNoMissingLabels(modal, name);
      return true;
    };
  }

  // Once no transition runs: the shot, then the checks of what it shows (screenlook.h).
  static Step Look(std::string name) {
    return [name] {
      if (gTransitionManager && gTransitionManager->GetCurrent()) return false;
      if (!Shot(name.c_str())()) return false;
      TRenderer* renderer = TRenderer::GetInstance();
      if (!renderer->BeginDraw(false)) return false;
      const std::vector<std::string> faults = screenlook::Look(Windows(), name);
      renderer->EndDraw(false);
      EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
      return true;
    };
  }

  TempDir mHome;
  SavedConfig mConfig;
  std::string mFolder;
  std::string mSavedDataHome;
  std::vector<str> mFileFolders;
};

}  // namespace gamewalk
