#include "support/privatedisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace {

// Starts the program with the arguments in this process's environment, its output thrown away; its id,
// or -1 when it could not start.
pid_t Spawn(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  return child;
}

void Stop(pid_t* child) {
  if (*child <= 0) return;
  kill(*child, SIGTERM);
  waitpid(*child, nullptr, 0);
  *child = -1;
}

}  // namespace

PrivateDisplay::PrivateDisplay(bool windowManager, int width, int height) {
  if (const char* display = std::getenv("DISPLAY")) {
    mHadDisplay = true;
    mSavedDisplay = display;
  }
  if (!StartServer(width, height)) return;
  setenv("DISPLAY", mName.c_str(), 1);
  if (windowManager) StartWindowManager();
}

PrivateDisplay::~PrivateDisplay() {
  Stop(&mWindowManager);
  Stop(&mServer);
  if (mHadDisplay)
    setenv("DISPLAY", mSavedDisplay.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

// The server picks a free display number and writes it to the pipe once it takes connections.
bool PrivateDisplay::StartServer(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) {
    mProblem = "no pipe for the display server";
    return false;
  }
  mServer = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                   std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp",
                   // A server that resets when its last client leaves drops a client that comes meanwhile.
                   "-noreset"});
  close(fds[1]);
  std::string number;
  char c;
  while (mServer > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) {
    mProblem = "Xvfb did not start";
    return false;
  }
  mName = ":" + number;
  return true;
}

bool PrivateDisplay::StartWindowManager() {
  mWindowManager = Spawn({"openbox", "--sm-disable"});
  if (mWindowManager <= 0) {
    mProblem = "openbox did not start";
    return false;
  }
  // A window manager announces itself on the root window once it manages the screen.
  for (int wait = 0; wait < 6000; ++wait) {
    if (WindowManagerRuns()) {
      if (ManagesAWindow()) return true;
      mProblem = "openbox does not manage a window mapped on its screen";
      return false;
    }
    if (waitpid(mWindowManager, nullptr, WNOHANG) == mWindowManager) {
      mWindowManager = -1;
      break;
    }
    usleep(10000);
  }
  mProblem = "openbox does not manage the screen";
  return false;
}

// It announces itself before its start is over: a window mapped meanwhile may be left unmanaged and
// unmapped for good (a game's window then waits for ever to be shown). Managed, a window has a WM_STATE.
bool PrivateDisplay::ManagesAWindow() const {
  Display* display = XOpenDisplay(mName.c_str());
  if (!display) return false;
  const Atom state = XInternAtom(display, "WM_STATE", False);
  const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  bool managed = false;
  for (int wait = 0; wait < 6000 && !managed; ++wait) {
    // Mapped again every second, in case the manager dropped the request while it started.
    if (wait % 100 == 0) {
      XUnmapWindow(display, probe);
      XMapWindow(display, probe);
      XSync(display, False);
    }
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    managed = XGetWindowProperty(display, probe, state, 0, 2, False, AnyPropertyType, &type, &format, &items,
                                 &after, &data) == Success &&
              type != None;
    if (data) XFree(data);
    if (!managed) usleep(10000);
  }
  XDestroyWindow(display, probe);
  XCloseDisplay(display);
  return managed;
}

bool PrivateDisplay::WindowManagerRuns() const {
  Display* display = XOpenDisplay(mName.c_str());
  if (!display) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &items, &after, &data) == Success &&
                     items == 1;
  if (data) XFree(data);
  XCloseDisplay(display);
  return found;
}
