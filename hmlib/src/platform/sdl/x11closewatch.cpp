#include "platform/sdl/x11closewatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "core/closing.h"
#include "core/debug.h"
#include "script/runwatch.h"

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// How long the watch leaves the connection alone when what came is not its to read, in ms.
constexpr int kReadLater = 2;

// The timers' signal. Only the watch's thread gets it, and reads it from a descriptor: that thread blocks
// every signal, so the signal neither interrupts nor ends anything, whatever the process inherited, and
// the thread sleeps through every other signal of the process.
int StallSignal() {
  return SIGRTMIN + 5;  // +3 is the script watch's
}

constexpr itimerspec Once(long milliseconds) {
  return itimerspec{{0, 0}, {milliseconds / 1000, milliseconds % 1000 * 1000000L}};
}

constexpr itimerspec kStallTimers[] = {Once(TX11CloseWatch::kStall), Once(TX11CloseWatch::kStallAll)};

// What the queue is searched for, and whether it was found.
struct TCloseRequest {
  Window window;
  Atom protocols;
  Atom deleteWindow;
  bool found;
};

// Finds the request and takes nothing from the queue. Called with the display locked: no Xlib here.
Bool NoteCloseRequest(Display*, XEvent* event, XPointer argument) {
  auto* request = reinterpret_cast<TCloseRequest*>(argument);
  const XClientMessageEvent& message = event->xclient;
  if (event->type == ClientMessage && message.window == request->window &&
      message.message_type == request->protocols && message.format == 32 &&
      Atom(message.data.l[0]) == request->deleteWindow)
    request->found = true;
  return False;
}

// Waits for the first count descriptors, at most timeout ms (-1: for good); false when it cannot.
bool Wait(pollfd* watched, nfds_t count, int timeout) {
  for (;;) {
    if (poll(watched, count, timeout) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

// Xlib is called from this thread and from the event loop's on one connection: SDL makes Xlib safe for
// threads (XInitThreads) before it opens its display, and so does libX11 itself from 1.8 on.
void TX11CloseWatch::Start(SDL_Window* window) {
  if (mThread.joinable()) return;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  mDisplay = display;
  mWindow = info.info.x11.window;
  mProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  mDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  mStop = eventfd(0, EFD_CLOEXEC);
  sigset_t stall;
  sigemptyset(&stall);
  sigaddset(&stall, StallSignal());
  mSignals = signalfd(-1, &stall, SFD_CLOEXEC | SFD_NONBLOCK);
  if (mStop < 0 || mSignals < 0) {
    WriteDbg("The window's close button is heard only between the game's steps: no event descriptor");
    CloseDescriptors();
    return;
  }
  mStopping = false;
  mOver = false;
  mTask = 0;
  // The thread takes none of the signals meant for the process: a quit signal must interrupt the event
  // loop's wait, as it does when the main thread takes it.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    mThread = std::thread(&TX11CloseWatch::Watch, this);
  } catch (const std::system_error& error) {
    WriteDbg("The window's close button is heard only between the game's steps: %s", error.what());
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (!mThread.joinable()) {
    CloseDescriptors();
    return;
  }
  pthread_setname_np(mThread.native_handle(), "close watch");
  // A timer is refused once the user's queue of pending signals is full (RLIMIT_SIGPENDING).
  const int refused = MakeTimers();
  if (refused != 0) {
    WriteDbg("The window's close button is heard only between the game's steps: no timer (%s)",
             strerror(refused));
    Stop();
    return;
  }
  ArmTimers();
}

int TX11CloseWatch::MakeTimers() {
  clockid_t own;
  const int noClock = pthread_getcpuclockid(pthread_self(), &own);
  if (noClock != 0) return noClock;
  const clockid_t clocks[kTimers] = {own, CLOCK_PROCESS_CPUTIME_ID};
  // Under the mutex, which the watch's thread holds as it reads the timers.
  std::unique_lock<std::mutex> lock(mMutex);
  mStarted.wait(lock, [this] { return mTask != 0; });
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = StallSignal();
  event._sigev_un._tid = mTask;
  for (int made = 0; made < kTimers; ++made) {
    if (timer_create(clocks[made], &event, &mTimers[made]) == 0) continue;
    const int refused = errno;
    while (made > 0) timer_delete(mTimers[--made]);
    return refused;
  }
  mHasTimers = true;
  return 0;
}

void TX11CloseWatch::ArmTimers() {
  for (int timer = 0; timer < kTimers; ++timer)
    timer_settime(mTimers[timer], 0, &kStallTimers[timer], nullptr);
}

void TX11CloseWatch::Stop() {
  if (!mThread.joinable()) return;
  mStopping = true;
  // The thread waits for the descriptor, asleep or looking. A signal would not do: a full queue of
  // pending signals refuses it, and the thread would never be woken to be joined.
  const uint64_t one = 1;
  if (write(mStop, &one, sizeof one) != sizeof one) WriteDbg("Cannot tell the close watch to stop");
  mThread.join();
  if (mHasTimers) {
    for (timer_t timer : mTimers) timer_delete(timer);
  }
  mHasTimers = false;
  CloseDescriptors();
}

void TX11CloseWatch::CloseDescriptors() {
  for (int* descriptor : {&mStop, &mSignals}) {
    if (*descriptor >= 0) close(*descriptor);
    *descriptor = -1;
  }
}

void TX11CloseWatch::Pumped() {
  if (!mHasTimers || mOver.load(std::memory_order_relaxed)) return;
  // Armed before the look is counted: a watch that finds a timer run out has seen every look but this.
  ArmTimers();
  const std::lock_guard<std::mutex> lock(mMutex);
  ++mPumps;
}

void TX11CloseWatch::Watch() {
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    mTask = int(syscall(SYS_gettid));
  }
  mStarted.notify_one();
  // Asleep until a timer runs out, or Stop.
  pollfd watched[] = {{mStop, POLLIN, 0}, {mSignals, POLLIN, 0}};
  signalfd_siginfo taken[kTimers];
  for (;;) {
    const bool waited = Wait(watched, 2, -1);
    mWakeUps.fetch_add(1, std::memory_order_relaxed);
    if (mStopping) break;
    if (!waited || (read(mSignals, taken, sizeof taken) < 0 && errno != EAGAIN)) {
      WriteDbg(
          "The close watch cannot wait: the window's close button is heard only between the game's steps");
      break;
    }
    uint32_t pumps = 0;
    if (IsStalled(&pumps) && LookUntilPumped(pumps) == TLookEnd::kOver) break;
  }
  mOver = true;
}

bool TX11CloseWatch::IsStalled(uint32_t* pumps) {
  const std::lock_guard<std::mutex> lock(mMutex);
  if (mEventWait || !mHasTimers) return false;
  *pumps = mPumps;
  // A timer armed again since it signalled: the thread has looked since.
  for (timer_t timer : mTimers) {
    itimerspec left{};
    if (timer_gettime(timer, &left) == 0 && left.it_value.tv_sec == 0 && left.it_value.tv_nsec == 0)
      return true;
  }
  return false;
}

TX11CloseWatch::TLookEnd TX11CloseWatch::LookUntilPumped(uint32_t pumps) {
  auto* display = static_cast<Display*>(mDisplay);
  const int connection = ConnectionNumber(display);
  TCloseRequest request{mWindow, mProtocols, mDeleteWindow, false};
  pollfd watched[] = {{mStop, POLLIN, 0}, {connection, POLLIN, 0}};
  // The first look waits for nothing: a call of the event loop's thread may have read the request into
  // the queue already.
  bool waitFirst = false;
  bool readLater = false;
  for (;;) {
    if (waitFirst) {
      // Only the stop, for a while, when the last look left what came unread: Xlib leaves it to the thread
      // that waits for a reply, or holds events back until a reply it waits for has come.
      const bool waited = Wait(watched, readLater ? 1 : 2, readLater ? kReadLater : -1);
      mWakeUps.fetch_add(1, std::memory_order_relaxed);
      if (!waited || watched[0].revents) return TLookEnd::kOver;
      if (readLater) {
        readLater = false;
        continue;
      }
      if (watched[1].revents & (POLLERR | POLLHUP | POLLNVAL)) return TLookEnd::kOver;
    }
    waitFirst = true;
    {
      // A wait for events is counted as it begins: none is under way at a look.
      const std::lock_guard<std::mutex> lock(mMutex);
      if (mPumps != pumps) return TLookEnd::kPumped;
      // Reads what the server sent into the queue, where the event loop finds it, and looks through it.
      XEvent unused;
      XCheckIfEvent(display, &unused, &NoteCloseRequest, reinterpret_cast<XPointer>(&request));
      mLooks.fetch_add(1, std::memory_order_relaxed);
    }
    if (request.found) {
      TClosing::Ask();
      TRunWatch::LookNow();
      return TLookEnd::kOver;
    }
    int unread = 0;
    readLater = ioctl(connection, FIONREAD, &unread) == 0 && unread > 0;
  }
}

TX11CloseWatch::TEventWait::TEventWait(TX11CloseWatch* watch)
    : mWatch(watch && watch->mHasTimers ? watch : nullptr) {
  if (!mWatch) return;
  const std::lock_guard<std::mutex> lock(mWatch->mMutex);
  mWatch->mEventWait = true;
  ++mWatch->mPumps;
}

TX11CloseWatch::TEventWait::~TEventWait() {
  if (!mWatch) return;
  // Still waiting for the watch until the timers are armed again.
  mWatch->Pumped();
  const std::lock_guard<std::mutex> lock(mWatch->mMutex);
  mWatch->mEventWait = false;
}

#else

void TX11CloseWatch::Start(SDL_Window*) {}

void TX11CloseWatch::Stop() {}

void TX11CloseWatch::Pumped() {}

TX11CloseWatch::TEventWait::TEventWait(TX11CloseWatch*) : mWatch(nullptr) {}

TX11CloseWatch::TEventWait::~TEventWait() {}

#endif
