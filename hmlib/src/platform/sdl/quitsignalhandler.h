#pragma once

#include <signal.h>

// SDL's handler of a quit signal (SIGINT, SIGTERM) only marks a quit event to be queued at the next pump
// of the events, which the engine may not reach for a while (a screen being built, its pictures decoded
// on several threads). While one of these stands (one at a time), a quit signal also asks the game to
// close at once, on every thread (TClosing), stops a script that runs at its next instruction (without a
// signal that a full queue of pending signals could refuse), and then goes on to SDL's handler. A signal SDL
// does not handle (none set, or ignored) is left alone: such a game ends as any program does.
class TQuitSignalHandler {
 public:
  TQuitSignalHandler();
  // Puts back the handler that was, unless another has replaced this one meanwhile (SDL's handler sets
  // itself again as it runs).
  ~TQuitSignalHandler();
  TQuitSignalHandler(const TQuitSignalHandler&) = delete;
  TQuitSignalHandler& operator=(const TQuitSignalHandler&) = delete;

 private:
  static void OnSignal(int signal, siginfo_t* info, void* context);
};
