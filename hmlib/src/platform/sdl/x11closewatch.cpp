#include "platform/sdl/x11closewatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <system_error>

#include "core/closing.h"
#include "core/debug.h"

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// How long the watch leaves the connection alone when what came is not its to read, in ms.
constexpr int kReadLater = 2;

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
  if (mStop < 0) {
    WriteDbg("The window's close button is heard only between the game's steps: no event descriptor");
    return;
  }
  mStopping = false;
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
  if (mThread.joinable()) {
    pthread_setname_np(mThread.native_handle(), "close watch");
  } else {
    close(mStop);
    mStop = -1;
  }
}

void TX11CloseWatch::Stop() {
  if (!mThread.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mMutex);
    mStopping = true;
  }
  mEventWaitEnded.notify_all();
  const uint64_t one = 1;
  if (write(mStop, &one, sizeof one) != sizeof one) WriteDbg("Cannot tell the close watch to stop");
  mThread.join();
  close(mStop);
  mStop = -1;
}

void TX11CloseWatch::Watch() {
  auto* display = static_cast<Display*>(mDisplay);
  const int connection = ConnectionNumber(display);
  TCloseRequest request{mWindow, mProtocols, mDeleteWindow, false};
  pollfd watched[] = {{mStop, POLLIN, 0}, {connection, POLLIN, 0}};
  bool readLater = false;
  // Ends once it has heard the request, or the connection failed (the event loop then hears of it).
  for (;;) {
    // Only the stop, for a while, when the last look left what came unread: Xlib leaves it to the thread
    // that waits for a reply, or holds events back until a reply it waits for has come.
    if (poll(watched, readLater ? 1 : 2, readLater ? kReadLater : -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[0].revents) return;
    if (readLater) {
      readLater = false;
      continue;
    }
    if (watched[1].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
    std::unique_lock<std::mutex> lock(mMutex);
    mEventWaitEnded.wait(lock, [this] { return !mEventWait || mStopping; });
    if (mStopping) return;
    // Reads what the server sent into the queue, where the event loop finds it, and looks through it.
    XEvent unused;
    XCheckIfEvent(display, &unused, &NoteCloseRequest, reinterpret_cast<XPointer>(&request));
    lock.unlock();
    if (request.found) {
      TClosing::Ask();
      return;
    }
    int unread = 0;
    readLater = ioctl(connection, FIONREAD, &unread) == 0 && unread > 0;
  }
}

TX11CloseWatch::TEventWait::TEventWait(TX11CloseWatch* watch)
    : mWatch(watch && watch->mThread.joinable() ? watch : nullptr) {
  if (!mWatch) return;
  const std::lock_guard<std::mutex> lock(mWatch->mMutex);
  mWatch->mEventWait = true;
}

TX11CloseWatch::TEventWait::~TEventWait() {
  if (!mWatch) return;
  {
    const std::lock_guard<std::mutex> lock(mWatch->mMutex);
    mWatch->mEventWait = false;
  }
  mWatch->mEventWaitEnded.notify_one();
}

#else

void TX11CloseWatch::Start(SDL_Window*) {}

void TX11CloseWatch::Stop() {}

TX11CloseWatch::TEventWait::TEventWait(TX11CloseWatch*) : mWatch(nullptr) {}

TX11CloseWatch::TEventWait::~TEventWait() {}

#endif
