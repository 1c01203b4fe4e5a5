// The window's close watch looks at the X connection only while the game works without looking at its
// events: frames drawn as the events are pumped never wake it, however much the server sends; work on the
// thread that handles events, or work it waits for, lets the close button be heard through it; and it
// leaves the connection to the event loop's wait. A full queue of pending signals never holds it up.
#include "platform/sdl/x11closewatch.h"

#include <SDL.h>
#include <time.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/closing.h"
#include "platform/sdl/glwindow.h"
#include "render/gl/glapi.h"
#include "support/deadline.h"
#include "support/fullsignalqueue.h"
#include "support/logged.h"
#include "support/xdisplay.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;
// Far more processor time than the watch takes to look once it is due, on any machine.
constexpr double kLongWork = 5;  // s

double ProcessorSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Works on the calling thread, looking at no event, until done() or kLongWork of its processor time.
void WorkUntil(const std::function<bool()>& done) {
  const double start = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
  volatile uint64_t sink = 0;
  while (!done() && ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID) - start < kLongWork) {
    for (int i = 0; i < 10000; ++i) sink = sink + uint64_t(i);
  }
}

class GLCloseWatchTest : public testing::Test {
 protected:
  void SetUp() override {
    TClosing::Reset();
    ASSERT_TRUE(mServer.IsOpen());
    ASSERT_TRUE(mWindow.Open("close watch", kWidth, kHeight, false));
    mWindow.Show();
    const std::vector<unsigned long> windows = mServer.WindowsOfOnceShown(getpid());
    if (!windows.empty()) mX11Window = windows.front();
    ASSERT_NE(mX11Window, 0u) << "the window is not shown";
    mWatch = mWindow.GetCloseWatch();
  }
  void TearDown() override { TClosing::Reset(); }

  // A pass of the event loop that draws a frame while the player moves the pointer over the window: the
  // server sends the motion, the loop waits for events and reads them, then draws and shows the frame.
  void Frame() {
    mServer.MovePointer(mX11Window, 10 + mFrames % (kWidth - 20), 10 + mFrames % (kHeight - 20));
    ++mFrames;
    {
      const TX11CloseWatch::TEventWait wait(mWatch);
      SDL_Event event;
      SDL_WaitEventTimeout(&event, 1);
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    glClearColor(float(mFrames % 2), 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    mWindow.Swap();
  }

  // Whether the event loop's wait hears the window's close request, each wait longer than a busy machine
  // takes for the whole test.
  bool WaitHearsTheClose() {
    for (int pass = 0; pass < 100; ++pass) {
      const TX11CloseWatch::TEventWait wait(mWatch);
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, 60000) != 1) return false;
      if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) return true;
    }
    return false;
  }

  XDisplay mServer;
  TGLWindow mWindow;
  unsigned long mX11Window = 0;
  TX11CloseWatch* mWatch = nullptr;
  int mFrames = 0;
};

// Frames drawn at the start, and after the game worked long enough for the watch to look: either way,
// once the event loop pumps, the watch sleeps whatever the server sends. A timer's signal and the server's
// next message may each still find the loop back at its events. A frame that works long enough for the
// watch to be due (a sanitized build's allocator now and then takes a tenth of a second) may wake it for
// the timers, its first look, what the server sends meanwhile and the loop back at its events.
class GLCloseWatchFramesTest : public GLCloseWatchTest, public testing::WithParamInterface<bool> {};

constexpr uint32_t kWakeUpsPerLongFrame = 5, kLooksPerLongFrame = 3;

TEST_P(GLCloseWatchFramesTest, FramesDrawnAsTheEventsArePumpedLeaveTheWatchAsleep) {
  Frame();
  if (GetParam()) {
    WorkUntil([this] { return mWatch->GetLooks() > 0; });
    ASSERT_GT(mWatch->GetLooks(), 0u) << "the watch never looked while the game worked";
    Frame();
  }
  const uint32_t wakeUps = mWatch->GetWakeUps();
  const uint32_t looks = mWatch->GetLooks();
  // A pass from one look to the next may span two frames: one that works half the least stall is long.
  uint32_t longFrames = 0;
  for (int frame = 0; frame < 300; ++frame) {
    const double thread = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double process = ProcessorSeconds(CLOCK_PROCESS_CPUTIME_ID);
    Frame();
    if (ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID) - thread >= 0.5e-3 * TX11CloseWatch::kStall ||
        ProcessorSeconds(CLOCK_PROCESS_CPUTIME_ID) - process >= 0.5e-3 * TX11CloseWatch::kStallAll)
      ++longFrames;
  }
  ASSERT_LT(longFrames, 30u) << "frames too costly to tell";
  EXPECT_LE(mWatch->GetWakeUps() - wakeUps, 2 + kWakeUpsPerLongFrame * longFrames) << longFrames << " long";
  EXPECT_LE(mWatch->GetLooks() - looks, kLooksPerLongFrame * longFrames) << longFrames << " long";
  EXPECT_FALSE(TClosing::IsAsked());
}

INSTANTIATE_TEST_SUITE_P(GLStarts, GLCloseWatchFramesTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "afterWork" : "atTheStart";
                         });

// The work that keeps the event loop from its events: on its own thread, or on another that it waits
// for (pictures decoding), which it does without working itself.
enum class Worker { kEventThread, kAnotherThread };

class GLCloseWatchWorkTest : public GLCloseWatchTest, public testing::WithParamInterface<Worker> {};

TEST_P(GLCloseWatchWorkTest, TheCloseButtonIsHeardWhileTheGameWorksWithoutLookingAtItsEvents) {
  Frame();
  mServer.Close(mX11Window);
  const auto heard = [] { return TClosing::IsAsked(); };
  if (GetParam() == Worker::kEventThread) {
    WorkUntil(heard);
  } else {
    std::thread(WorkUntil, heard).join();
  }
  EXPECT_TRUE(TClosing::IsAsked()) << "not heard in " << kLongWork << " s of work";
  // The request is left for the event loop.
  EXPECT_TRUE(WaitHearsTheClose());
}

INSTANTIATE_TEST_SUITE_P(GLWorkers, GLCloseWatchWorkTest,
                         testing::Values(Worker::kEventThread, Worker::kAnotherThread),
                         [](const testing::TestParamInfo<Worker>& info) {
                           return info.param == Worker::kEventThread ? "onTheEventThread" : "onAnotherThread";
                         });

// Another thread works meanwhile, long enough for the watch to be due: were the watch to read the request
// from the connection, the wait, which sleeps on the connection, would miss it.
TEST_F(GLCloseWatchTest, TheEventLoopsWaitHasTheConnectionToItself) {
  Frame();
  const uint32_t looks = mWatch->GetLooks();
  std::thread worker([this] {
    const double start = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
    WorkUntil(
        [&] { return ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID) - start > 2e-3 * TX11CloseWatch::kStallAll; });
    mServer.Close(mX11Window);
  });
  const bool heard = WaitHearsTheClose();
  worker.join();
  EXPECT_TRUE(heard);
  EXPECT_EQ(mWatch->GetLooks(), looks);
  EXPECT_FALSE(TClosing::IsAsked());
}

// Once a user's queue of pending signals is full, the watch can make no timer, and no signal sent reaches
// its thread. A watch refused its timers as it starts goes on without them and says so; a watch stopped or
// destroyed while the queue is full ends, whenever the queue filled.
TEST_F(GLCloseWatchTest, AFullQueueOfPendingSignalsHoldsNeitherTheWatchsStartNorItsEnd) {
  mWatch->Stop();
  const struct {
    const char* name;
    bool fullAtTheStart;
    bool destroyed;  // or stopped
  } rows[] = {
      {"full at the start, stopped", true, false},
      {"full once watching, stopped", false, false},
      {"full once watching, destroyed", false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto watch = std::make_unique<TX11CloseWatch>();
    std::unique_ptr<FullSignalQueue> full;
    if (row.fullAtTheStart) full = std::make_unique<FullSignalQueue>();
    const Deadline deadline(std::string("The close watch ") + row.name, std::chrono::minutes(3));
    const std::string log = Logged([&] { watch->Start(mWindow.GetWindow()); });
    if (row.fullAtTheStart) {
      EXPECT_THAT(log, testing::HasSubstr("heard only between the game's steps: no timer"));
    } else {
      EXPECT_EQ(log, "");
      full = std::make_unique<FullSignalQueue>();
    }
    ASSERT_TRUE(full->IsFull());
    if (row.destroyed) {
      watch.reset();
    } else {
      watch->Stop();
    }
  }
}

}  // namespace
