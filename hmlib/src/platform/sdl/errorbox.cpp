#include "platform/sdl/errorbox.h"

#include <SDL.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "core/debug.h"
#include "platform/sdl/errorboxtext.h"

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
constexpr long kPollNanoseconds = 20000000;

volatile sig_atomic_t sQuitSignal = 0;

void NoteQuitSignal(int signal) {
  sQuitSignal = signal;
}

bool IsIgnored(const struct sigaction& action) {
  return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}

// While it stands, a quit signal is noted instead of what it did before (SDL's handler queues a quit
// event no one reads while the box is up); the former handling comes back after. An ignored one stays
// ignored, as in any program.
class TQuitSignals {
 public:
  TQuitSignals() {
    sQuitSignal = 0;
    struct sigaction note {};
    note.sa_handler = NoteQuitSignal;
    sigemptyset(&note.sa_mask);
    for (int i = 0; i < kCount; ++i) {
      mNoted[i] = sigaction(kQuitSignals[i], nullptr, &mFormer[i]) == 0 && !IsIgnored(mFormer[i]) &&
                  sigaction(kQuitSignals[i], &note, nullptr) == 0;
    }
  }
  ~TQuitSignals() {
    for (int i = 0; i < kCount; ++i) {
      if (mNoted[i]) sigaction(kQuitSignals[i], &mFormer[i], nullptr);
    }
  }
  TQuitSignals(const TQuitSignals&) = delete;
  TQuitSignals& operator=(const TQuitSignals&) = delete;

  int Noted() const { return sQuitSignal; }

 private:
  static constexpr int kCount = int(sizeof kQuitSignals / sizeof kQuitSignals[0]);
  struct sigaction mFormer[kCount];
  bool mNoted[kCount];
};

// The child's whole life. SDL shows the box from a child of its own; both are in this process's group,
// which the game can end whole, and a quit signal ends them as it ends any program.
[[noreturn]] void RunBox(const char* title, const char* message) {
  setpgid(0, 0);
  for (int quit : kQuitSignals) {
    struct sigaction now {};
    if (sigaction(quit, nullptr, &now) == 0 && !IsIgnored(now)) signal(quit, SIG_DFL);
  }
  // The box does not wrap its lines: a long one (a folder's path) would run off the screen with its button.
  const std::string text = LayOutBoxText(message);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text.c_str(), nullptr) == 0) _exit(0);
  dprintf(STDERR_FILENO, "The message box cannot be shown: %s\n", SDL_GetError());
  _exit(1);
}

// The system's boxes show on an X11 or a Wayland display, whose name the environment gives.
bool HasDisplayNamed() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* name = std::getenv(variable);
    if (name && *name) return true;
  }
  return false;
}

}  // namespace

void ShowErrorBox(const char* title, const char* message) {
  WriteDbg("%s: %s", title, message);
  std::fflush(nullptr);
  if (!HasDisplayNamed()) return;
  const TQuitSignals signals;
  const pid_t box = fork();
  if (box < 0) {
    WriteDbg("The message box cannot be shown: %s", std::strerror(errno));
    return;
  }
  if (box == 0) RunBox(title, message);
  setpgid(box, box);  // as the child does, whichever of the two comes first
  int status = 0;
  while (waitpid(box, &status, WNOHANG) == 0) {
    if (signals.Noted()) {
      if (kill(-box, SIGKILL) != 0) kill(box, SIGKILL);
      waitpid(box, &status, 0);
      WriteDbg("The message box was taken away: signal %d", int(signals.Noted()));
      return;
    }
    const timespec poll{0, kPollNanoseconds};
    nanosleep(&poll, nullptr);
  }
}
