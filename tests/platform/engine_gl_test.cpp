#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/event.h"
#include "platform/platform.h"
#include "platform/sdl/platformdata.h"
#include "render/gl/glapi.h"
#include "render/gl/gldisplayhandler.h"
#include "render/renderer.h"
#include "sound/sound.h"
#include "support/enginerun.h"
#include "support/filesandbox.h"
#include "support/privatedisplay.h"
#include "support/soundfixtures.h"
#include "support/xdisplay.h"
#include "task/animtask.h"
#include "window/modalwindow.h"
#include "window/screen.h"
#include "window/window.h"
#include "window/windowmanager.h"

namespace {

// The presented frame's pixel on the window at window pixels from the top-left, as 0xRRGGBB.
uint32_t WindowPixel(int x, int y, int windowHeight) {
  GLint frameBuffer = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &frameBuffer);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  uint8_t rgba[4] = {};
  glReadPixels(x, windowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(frameBuffer));
  return uint32_t(rgba[0]) << 16 | uint32_t(rgba[1]) << 8 | rgba[2];
}

// Draws a frame and puts it on the window, where the test reads it before the buffers swap (after a swap
// the back buffer may hold any earlier frame).
void Present(const std::function<void(TRenderer*)>& draw, const std::function<void()>& check) {
  TRenderer* renderer = TRenderer::GetInstance();
  ASSERT_TRUE(renderer->BeginDraw(false));
  renderer->Begin2d();
  draw(renderer);
  renderer->End2d();
  TGLDisplayHandler::GetInstance()->EndDraw(true);
  check();
  renderer->EndDraw(true);
}

void PresentFrame(const TColor& color, const std::function<void()>& check) {
  Present([&](TRenderer* renderer) { renderer->FillRect(TURect(0, 0, 800, 600), color); }, check);
}

// Due on every pass, so that the event loop waits no longer than a millisecond at a time.
class Polling : public TTask {
 public:
  bool DoTask() override { return true; }
};

// The events the display server sent meanwhile (twenty pulls at least a millisecond apart), and a frame:
// the window's new size reaches OpenGL with a buffer swap.
void Settle(TPlatform* platform) {
  auto* polling = new Polling;
  platform->AdoptTask(polling);
  TEvent event;
  for (int i = 0; i < 20; ++i) {
    platform->GetEvent(&event);
    platform->GetWindowManager()->HandleEvent(&event);
  }
  platform->OrphanTask(polling);
  delete polling;
  TRenderer* renderer = TRenderer::GetInstance();
  if (renderer->BeginDraw(false)) renderer->EndDraw(true);
}

TRect OutputRect() {
  return TGLDisplayHandler::GetInstance()->GetOutputRect();
}

// Handles events and draws frames until the condition holds, for a minute at least (a window manager
// answers in its own time, and a busy machine leaves it waiting); true when it held.
bool WaitFor(TPlatform* platform, const std::function<bool()>& condition) {
  for (int pass = 0; pass < 6000; ++pass) {
    Settle(platform);
    if (condition()) return true;
    SDL_Delay(10);
  }
  return false;
}

// Presents the display black with a red square in its top-left and its bottom-right corner, and reads
// the window's corners, of the window's size as given.
void PresentCorners(const TRect& window) {
  Present(
      [](TRenderer* renderer) {
        renderer->FillRect(TURect(0, 0, 800, 600), TColor(0, 0, 0, 1));
        renderer->FillRect(TURect(0, 0, 8, 8), TColor(1, 0, 0, 1));
        renderer->FillRect(TURect(792, 592, 800, 600), TColor(1, 0, 0, 1));
      },
      [&] {
        const int width = window.Width(), height = window.Height();
        EXPECT_EQ(WindowPixel(0, 0, height), 0xFF0000u);
        EXPECT_EQ(WindowPixel(width - 1, height - 1, height), 0xFF0000u);
        EXPECT_EQ(WindowPixel(width / 2, height / 2, height), 0u);
      });
}

void PushWindowEvent(SDL_Window* window, Uint8 kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = kind;
  event.window.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&event);
}

// Logs the input that reaches it.
class InputProbe : public TWindow {
 public:
  explicit InputProbe(std::vector<std::string>* log) : mLog(log) {}
  bool OnMouseDown(const TPoint& p) override { return Log("down", p); }
  bool OnMouseUp(const TPoint& p) override { return Log("up", p); }

 private:
  bool Log(const char* what, const TPoint& p) {
    mLog->push_back(std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    return true;
  }
  std::vector<std::string>* mLog;
};

void PushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
  SDL_PushEvent(&event);
}

// The whole engine under the display server: its window, frames, full screen and the system's event
// queue, with a test's main function in place of the game's.
class GLEngineTest : public ::testing::Test {
 protected:
  FileSandbox mFiles;
};

TEST_F(GLEngineTest, TheFirstDisplayOpensOneWindowWithABlackFrameAndInputFlowsThroughTheQueue) {
  std::vector<std::string> log;
  RunEngine([&](TPlatform* platform) {
    TPlatformData* data = platform->GetPlatformData();
    EXPECT_FALSE(data->HasWindow());
    platform->SetDisplay(800, 600, false);
    ASSERT_TRUE(data->HasWindow());
    EXPECT_FALSE(platform->IsFullscreen());
    TWindowManager* manager = platform->GetWindowManager();
    ASSERT_NE(manager->GetScreen(), nullptr);
    EXPECT_EQ(manager->GetScreen()->GetRect(), TRect(0, 0, 800, 600));
    EXPECT_EQ(TGLDisplayHandler::GetInstance()->GetOutputRect(), TRect(0, 0, 800, 600));
    const Uint32 window = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    PresentFrame(TColor(0, 0, 1, 1), [] { EXPECT_EQ(WindowPixel(400, 300, 600), 0x0000FFu); });
    // A second call with the same values keeps the window.
    platform->SetDisplay(800, 600, false);
    EXPECT_EQ(SDL_GetWindowID(SDL_GL_GetCurrentWindow()), window);

    InputProbe* probe = new InputProbe(&log);
    probe->SetWindowSize(800, 600);
    manager->GetScreen()->AdoptChild(probe, true);
    ASSERT_TRUE(HandleEventsUntilShown(platform));
    PushLeftButton(SDL_MOUSEBUTTONDOWN, TPoint(100, 50));
    PushLeftButton(SDL_MOUSEBUTTONUP, TPoint(100, 50));
    PushText("a");
    platform->Exit(0);
    EXPECT_TRUE(HandleEventsUntilQuit(platform));
    // After the quit record the queued input still arrives.
    TEvent event;
    for (int i = 0; i < 1000 && log.size() < 4; ++i) {
      platform->GetEvent(&event);
      if (event.type == TEvent::kEventKeyDown || event.type == TEvent::kEventChar)
        log.push_back("key record " + std::to_string(event.type) + " " + std::to_string(event.data));
      manager->HandleEvent(&event);
    }
  });
  EXPECT_EQ(log,
            (std::vector<std::string>{"down 100,50", "up 100,50", "key record 11 65", "key record 13 97"}));
  EXPECT_EQ(TPlatform::GetInstance(), nullptr);
}

// A click that reaches the game as the frame that first shows a box is drawn was made before the player
// could see the box: it answers nothing. A click made once the box is up answers it.
TEST_F(GLEngineTest, AClickThatCameAsTheFrameShowingABoxWasDrawnAnswersNothing) {
  std::vector<std::string> log;
  const XDisplay server;
  ASSERT_TRUE(server.IsOpen());
  RunEngine([&](TPlatform* platform) {
    platform->SetDisplay(800, 600, false);
    TWindowManager* manager = platform->GetWindowManager();
    manager->GetScreen()->AdoptChild(new InputProbe(&log), true);
    ASSERT_TRUE(HandleEventsUntilShown(platform));
    const std::vector<unsigned long> windows = server.WindowsOf(getpid());
    ASSERT_EQ(windows.size(), 1u);
    auto* box = new TModalWindow;
    box->SetWindowSize(800, 600);
    auto* probe = new InputProbe(&log);
    probe->SetWindowSize(800, 600);
    box->AdoptChild(probe, true);
    manager->PushModal(box);
    bool clicked = false;
    platform->GetPlatformData()->SetFrameWatcher([&] {
      if (!std::exchange(clicked, true)) server.Click(windows.front(), 100, 50);
    });
    ASSERT_TRUE(HandleEventsUntilShown(platform));
    platform->GetPlatformData()->SetFrameWatcher(nullptr);
    // The click's records come in the next pulls.
    const auto pullClick = [platform] {
      TEvent event;
      for (int i = 0; i < 100 && event.type != TEvent::kEventMouseUp; ++i) {
        platform->GetEvent(&event);
        platform->GetWindowManager()->HandleEvent(&event);
      }
      return event.type == TEvent::kEventMouseUp;
    };
    EXPECT_TRUE(pullClick());
    EXPECT_TRUE(log.empty());
    server.Click(windows.front(), 100, 50);
    EXPECT_TRUE(pullClick());
  });
  EXPECT_EQ(log, (std::vector<std::string>{"down 100,50", "up 100,50"}));
}

// Runs once at its time, then ends.
class Alarm : public TAnimTask {
 public:
  Alarm(uint32_t delay, bool* rang) : mRang(rang) { SetDelay(delay, false, true, false); }
  bool Animate() override {
    *mRang = true;
    return false;
  }

 private:
  bool* mRang;
};

class CompletionFlag : public TSoundCallBack {
 public:
  void OnComplete(std::shared_ptr<TSoundInstance>, std::shared_ptr<TSound>) override { mCompleted = true; }
  bool mCompleted = false;
};

// Pulls and handles events until the flag is set, at most 100; the number of pulls.
int PullsUntil(TPlatform* platform, const bool& flag) {
  TEvent event;
  int pulls = 0;
  for (; pulls < 100 && !flag; ++pulls) {
    platform->GetEvent(&event);
    platform->GetWindowManager()->HandleEvent(&event);
  }
  return pulls;
}

TEST_F(GLEngineTest, TheEventLoopSleepsUntilTheIdleWorkIsDueOrAFinishedSoundWakesIt) {
  mFiles.Write("assets/blip.ogg", EncodeOggVorbis(SineTone(2205, 1, 22050, 441), 1, 22050));
  RunEngine([&](TPlatform* platform) {
    mFiles.Rescan();
    platform->SetDisplay(800, 600, false);
    Settle(platform);
    // One pull sleeps until the task is due (a few more for what the display server still sends), where
    // a loop that looked every millisecond would pull fifty times.
    bool rang = false;
    platform->AdoptTask(new Alarm(50, &rang));
    EXPECT_LE(PullsUntil(platform, rang), 5);
    EXPECT_TRUE(rang);

    // With nothing due, the sound's end wakes the loop for its completion.
    ASSERT_NE(platform->GetSoundManager(), nullptr);
    const std::shared_ptr<TSound> sound = TSound::Get("blip.ogg", true, 1000);
    ASSERT_TRUE(sound);
    CompletionFlag completion;
    sound->Play(false)->SetCompleteAction(&completion);
    for (int wait = 0; wait < 12000 && !SDL_HasEvents(SDL_USEREVENT, SDL_LASTEVENT); ++wait) SDL_Delay(5);
    ASSERT_TRUE(SDL_HasEvents(SDL_USEREVENT, SDL_LASTEVENT)) << "no wake-up came";
    EXPECT_LE(PullsUntil(platform, completion.mCompleted), 3);
    EXPECT_TRUE(completion.mCompleted);
    EXPECT_FALSE(SDL_HasEvents(SDL_USEREVENT, SDL_LASTEVENT)) << "the wake-up is no record";
    EXPECT_TRUE(platform->GetPlatformData()->GetQueue().empty());
  });
}

// Counts the frames it is drawn in.
class FrameProbe : public TWindow {
 public:
  void Draw() override { ++mFrames; }
  int mFrames = 0;
};

// An idle screen draws nothing, and frames do not clear the display: what covered the window, or took its
// picture while it was minimised, would stay until something else asked for a frame.
TEST_F(GLEngineTest, AWindowEventDrawsTheIdleScreenAgain) {
  RunEngine([](TPlatform* platform) {
    platform->SetDisplay(800, 600, false);
    TWindowManager* manager = platform->GetWindowManager();
    auto* probe = new FrameProbe;
    probe->SetWindowSize(800, 600);
    manager->GetScreen()->AdoptChild(probe, true);
    ASSERT_TRUE(WaitFor(platform, [&] { return probe->mFrames > 0 && !manager->IsInvalid(); }));
    int frames = probe->mFrames;
    Settle(platform);
    EXPECT_EQ(probe->mFrames, frames) << "an idle screen was drawn";
    SDL_Window* game = SDL_GL_GetCurrentWindow();
    for (const Uint8 kind : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED}) {
      SCOPED_TRACE(int(kind));
      frames = probe->mFrames;
      PushWindowEvent(game, kind);
      EXPECT_TRUE(WaitFor(platform, [&] { return probe->mFrames > frames; }));
    }
  });
}

// Full screen on a display server of the test's own, with and without a window manager. The display
// fills the window as the server has it, corner to corner: the whole screen, or the old 800x600 window
// where no window manager resized it. While the player is elsewhere the window leaves full screen (and
// the window manager minimises it); back, it fills the screen again.
TEST_F(GLEngineTest, FullScreenFillsTheWindowAsTheServerHasItAndLeavesWhileThePlayerIsElsewhere) {
  for (const bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "with a window manager" : "without a window manager");
    PrivateDisplay server(manager);
    ASSERT_TRUE(server.IsReady()) << server.GetProblem();
    RunEngine([manager](TPlatform* platform) {
      TPlatformData* data = platform->GetPlatformData();
      // In the background the platform would sleep up to a second a pass.
      data->SetSleeper([](uint32_t) {});
      platform->SetDisplay(800, 600, false);
      EXPECT_TRUE(platform->SetFullscreen(true));
      EXPECT_TRUE(platform->IsFullscreen());
      EXPECT_TRUE(platform->SetFullscreen(true));  // nothing to do
      unsigned displayWidth = 0, displayHeight = 0;
      bool fullscreen = false;
      platform->GetDisplay(&displayWidth, &displayHeight, &fullscreen);
      EXPECT_EQ(displayWidth, 800u);
      EXPECT_EQ(displayHeight, 600u);
      EXPECT_TRUE(fullscreen);

      const TRect window =
          manager ? TRect(0, 0, PrivateDisplay::kWidth, PrivateDisplay::kHeight) : TRect(0, 0, 800, 600);
      ASSERT_TRUE(WaitFor(platform, [&] { return OutputRect() == window; }));
      EXPECT_EQ(data->WindowToDisplay(window.Width() / 2, window.Height() / 2), TPoint(400, 300));
      PresentCorners(window);

      SDL_Window* game = SDL_GL_GetCurrentWindow();
      PushWindowEvent(game, SDL_WINDOWEVENT_FOCUS_LOST);
      EXPECT_TRUE(WaitFor(platform, [&] {
        const Uint32 flags = SDL_GetWindowFlags(game);
        return !(flags & SDL_WINDOW_FULLSCREEN) && (!manager || (flags & SDL_WINDOW_MINIMIZED));
      }));
      EXPECT_TRUE(platform->IsFullscreen()) << "still a full-screen game";
      PushWindowEvent(game, SDL_WINDOWEVENT_RESTORED);
      EXPECT_TRUE(WaitFor(platform, [&] {
        const Uint32 flags = SDL_GetWindowFlags(game);
        return (flags & SDL_WINDOW_FULLSCREEN) && !(flags & SDL_WINDOW_MINIMIZED) && OutputRect() == window;
      }));
      PresentCorners(window);

      EXPECT_TRUE(platform->SetFullscreen(false));
      EXPECT_FALSE(platform->IsFullscreen());
      ASSERT_TRUE(WaitFor(platform, [&] { return OutputRect() == TRect(0, 0, 800, 600); }));
      PresentCorners(TRect(0, 0, 800, 600));
      // A windowed game stays where it is while the player is elsewhere.
      PushWindowEvent(game, SDL_WINDOWEVENT_FOCUS_LOST);
      for (int pass = 0; pass < 20; ++pass) Settle(platform);
      EXPECT_FALSE(SDL_GetWindowFlags(game) & SDL_WINDOW_MINIMIZED);
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    });
  }
}

// A display opened full screen covers the screen from its first frame (with no window manager too), and
// leaves full screen for a window of the display's size.
TEST_F(GLEngineTest, ADisplayOpenedFullScreenCoversTheScreenAndLeavesItForAWindowOfItsSize) {
  for (const bool manager : {false, true}) {
    SCOPED_TRACE(manager ? "with a window manager" : "without a window manager");
    PrivateDisplay server(manager);
    ASSERT_TRUE(server.IsReady()) << server.GetProblem();
    RunEngine([](TPlatform* platform) {
      platform->GetPlatformData()->SetSleeper([](uint32_t) {});
      platform->SetDisplay(800, 600, true);
      EXPECT_TRUE(platform->IsFullscreen());
      const TRect screen(0, 0, PrivateDisplay::kWidth, PrivateDisplay::kHeight);
      EXPECT_EQ(OutputRect(), screen);
      PresentCorners(screen);

      EXPECT_TRUE(platform->SetFullscreen(false));
      EXPECT_FALSE(platform->IsFullscreen());
      ASSERT_TRUE(WaitFor(platform, [] { return OutputRect() == TRect(0, 0, 800, 600); }));
      PresentCorners(TRect(0, 0, 800, 600));
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    });
  }
}

}  // namespace
