#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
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
#include "sound/soundmanager.h"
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

namespace {

// A step of a walk through the game: true once it is done. Steps run on the platform's idle passes
// while the game's own main loop runs.
using Step = std::function<bool()>;

// A step that has not finished after this many passes fails the walk (the game is stuck).
constexpr int kPassLimit = 20000;
// Passes given to the game between two steps, so that events, messages and the script's commands settle.
constexpr int kSettlePasses = 40;

TWindowManager* Windows() {
  return TWindowManager::GetInstance();
}

// The named window on the top screen, or null.
TWindow* OnTop(const str& name) {
  TModalWindow* top = Windows()->GetTopModalWindow();
  return top ? top->GetChildWindow(name, -1) : nullptr;
}

template <class T>
T* OnTopAs(const str& name) {
  return GetCast<T>(OnTop(name));
}

std::string TextOf(const str& name) {
  const TText* text = OnTopAs<TText>(name);
  return text ? text->GetText().c_str() : "(no text window " + std::string(name.c_str()) + ")";
}

void PushMouse(Uint32 type, const TPoint& point) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = point.x;
    event.motion.y = point.y;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = point.x;
    event.button.y = point.y;
  }
  SDL_PushEvent(&event);
}

// Every text on the screens shown: none may be a missing label's placeholder.
void ExpectNoMissingLabels(TWindow* window, const std::string& shot) {
  if (const TText* text = GetCast<TText>(window)) {
    EXPECT_EQ(std::string(text->GetText().c_str()).find("####"), std::string::npos)
        << shot << ": " << window->GetName().c_str();
  }
  for (TWindow* child : window->GetChildren()) ExpectNoMissingLabels(child, shot);
}

// Runs the walk's steps one after another on the main task list, then quits the game if it still runs.
class Walk : public TTask {
 public:
  // done is set once every step has finished.
  Walk(std::vector<Step> steps, bool* done) : mSteps(std::move(steps)), mDone(done) {}

  bool Ready(ETaskContext context) override { return context == kIdleContext; }
  bool DoTask() override {
    if (mSettle > 0) {
      --mSettle;
      return true;
    }
    if (mNext == mSteps.size()) return false;
    if (mSteps[mNext]()) {
      *mDone = ++mNext == mSteps.size();
      mPasses = 0;
      mSettle = kSettlePasses;
    } else if (++mPasses > kPassLimit) {
      ADD_FAILURE() << "step " << mNext << " of the walk never finished";
      TPlatform::GetInstance()->Exit(0);
      return false;
    }
    return true;
  }

 private:
  std::vector<Step> mSteps;
  bool* mDone;
  size_t mNext = 0;
  int mPasses = 0;
  int mSettle = kSettlePasses;
};

Walk* gWalk = nullptr;

void WalkMain(TPlatform* platform, const char* commandLine) {
  // Other tests' windows on the same display server take the focus; the game in the background would
  // sleep up to a second between the walk's steps.
  platform->GetPlatformData()->SetSleeper([](uint32_t) {});
  platform->AdoptTask(gWalk);
  Main(platform, commandLine);
}

// The real game on the staged data set, with a fresh user folder, under the display server.
class GLFrontEndTest : public ::testing::Test {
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

  // Starts the game and walks the steps until the game ends; true when every step finished.
  static bool Play(std::vector<Step> steps) {
    BrightfoldInit();
    TPlatform::SetConfig(TSettings::kWindowedKey, "1");
    bool done = false;
    gWalk = new Walk(std::move(steps), &done);
    char program[] = "game";
    char* argv[] = {program};
    HollowmarExec(1, argv, WalkMain, false);
    gWalk = nullptr;
    return done;
  }

  // Steps.
  static Step Screen(const char* name) {
    return [name] { return Windows()->GetTopModalWindow() && OnTop(name); };
  }
  static Step Click(const char* name) {
    return [name] {
      TWindow* window = OnTop(name);
      if (!window || !window->IsShownUpToModal()) return false;
      TPoint centre(window->GetWindowWidth() / 2, window->GetWindowHeight() / 2);
      window->ClientToScreen(&centre);
      PushMouse(SDL_MOUSEMOTION, centre);
      PushMouse(SDL_MOUSEBUTTONDOWN, centre);
      PushMouse(SDL_MOUSEBUTTONUP, centre);
      return true;
    };
  }
  static Step Type(const char* text) {
    return [text] {
      SDL_Event event{};
      event.type = SDL_TEXTINPUT;
      SDL_strlcpy(event.text.text, text, sizeof event.text.text);
      SDL_PushEvent(&event);
      return true;
    };
  }
  // Waits until the condition holds.
  static Step Until(std::function<bool()> condition) { return condition; }
  static Step Check(std::function<void()> check) {
    return [check] {
      check();
      return true;
    };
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

  TempDir mHome;
  SavedConfig mConfig;
  std::string mFolder;
  std::string mSavedDataHome;
  std::vector<str> mFileFolders;
};

TEST_F(GLFrontEndTest, FirstStartThroughLanguagePlayerOptionsAndCreditsToQuit) {
  const std::string name = "Ana 'la \"Chef\"' <b>";
  int musicLevel = -1;
  std::vector<Step> steps = {
      // The first start opens the language screen over the menu, English marked.
      Screen("language_ok"),
      Check([] {
        EXPECT_STREQ(TPlatform::GetInstance()->GetPlatformData()->GetWindowTitle().c_str(), "Tolvash");
        EXPECT_TRUE(OnTopAs<TButton>("language_en")->IsOn());
        EXPECT_NE(VSoundManager::GetInstance()->GetMusic(), nullptr);
        EXPECT_NE(gTransitionManager, nullptr);
      }),
      Shot("language_en"),
      Click("language_de"),
      Click("language_ok"),
      Screen("mainmenu_play"),
      Check([] {
        EXPECT_EQ(TSettings::GetInstance()->GetLanguage()->GetCode(), "de");
        EXPECT_TRUE(TSettings::GetInstance()->GetLanguage()->HasChosenLanguage());
        EXPECT_FALSE(OnTop("mainmenu_welcome_text")->IsVisible()) << "no player yet";
      }),
      Shot("mainmenu_de"),
      // Play asks who is cooking; a new player with quotes and markup in the name.
      Click("mainmenu_play"),
      Screen("chooseplayer_new_button"),
      Shot("chooseplayer_empty_de"),
      Click("chooseplayer_new_button"),
      Screen("entername_field"),
      Type(name.c_str()),
      Shot("entername_de"),
      Click("entername_ok"),
      Screen("chooseplayer_button_0"),
      Until([&] { return OnTop("chooseplayer_button_0")->IsVisible(); }),
      Check([&] {
        EXPECT_EQ(TSettings::GetInstance()->GetNumUsers(), 1);
        EXPECT_EQ(TSettings::GetInstance()->GetCurrentUserName().c_str(), name);
        EXPECT_TRUE(OnTopAs<TButton>("chooseplayer_button_0")->IsOn());
        EXPECT_FALSE(OnTop("chooseplayer_button_1")->IsVisible());
      }),
      Shot("chooseplayer_de"),
      Click("chooseplayer_ok_button"),
      Screen("mainmenu_play"),
      Until([] { return OnTop("mainmenu_welcome_text")->IsVisible(); }),
      Check([&] { EXPECT_NE(TextOf("mainmenu_welcome_text").find("Ana"), std::string::npos); }),
      Shot("mainmenu_player_de"),
      // Options: the music slider moved and stored.
      Click("mainmenu_options"),
      Screen("options_musiclevel_slider"),
      Check([&] {
        TSlider* music = OnTopAs<TSlider>("options_musiclevel_slider");
        EXPECT_FLOAT_EQ(music->GetValue(), 0.75f);
        music->SetValue(0.333f, false);
      }),
      Until([] { return TSoundManager::GetInstance()->GetVolume(VSoundManager::kSoundTypeMusic) < 0.34f; }),
      Shot("options_de"),
      Click("credits"),
      Screen("credits_scroller"),
      Shot("credits_de"),
      Click("back"),
      Screen("options_musiclevel_slider"),
      // Back in English from the options screen.
      Click("language"),
      Screen("language_ok"),
      Check([] { EXPECT_TRUE(OnTopAs<TButton>("language_de")->IsOn()); }),
      Click("language_en"),
      Click("language_ok"),
      Screen("options_musiclevel_slider"),
      Until([] { return TextOf("options_title") == "Options"; }),
      Shot("options_en"),
      Click("back"),
      Screen("mainmenu_play"),
      Check([&] {
        TSettings* settings = TSettings::GetInstance();
        musicLevel = settings->GetPrefs()->GetInt(TSettings::kMusicLevelKey, -1, settings->GetCurrentUser());
      }),
      Shot("mainmenu_en"),
      Click("mainmenu_credits"),
      Screen("credits_scroller"),
      Shot("credits_en"),
      Click("back"),
      Screen("mainmenu_play"),
      Click("mainmenu_quit"),
      Screen("quit_yes"),
      Shot("quit_en"),
      Click("quit_yes"),
  };
  EXPECT_TRUE(Play(std::move(steps)));
  EXPECT_EQ(musicLevel, 333);
  EXPECT_EQ(TSettings::GetInstance(), nullptr);
  EXPECT_EQ(VSoundManager::GetInstance(), nullptr);
  EXPECT_EQ(gTransitionManager, nullptr);
}

}  // namespace
