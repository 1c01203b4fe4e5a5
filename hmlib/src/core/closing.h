#pragma once

#include <atomic>

// Whether the game is asked to close (a quit signal, the window's close button, a quit). Once it is, the
// game ends, and work that only serves the game going on is cut short rather than done: a screen being
// built, a picture decoded ahead, music decoded as it plays. The platform asks as soon as it hears, from a
// signal handler or a thread of its own if need be, and any thread may look: a flag, cheap enough to read
// between rows of a picture.
class TClosing {
 public:
  static bool IsAsked() { return sAsked.load(std::memory_order_relaxed); }
  // Safe in a signal handler.
  static void Ask() { sAsked.store(true, std::memory_order_relaxed); }
  // A game starts, or has ended (tests run several in a process).
  static void Reset() { sAsked.store(false, std::memory_order_relaxed); }

  // Engine work that a script's call started looks here between its steps (each picture, sound, font or
  // data file it loads): when the game is asked to close, the call ends there, by an exception that
  // unwinds the work as any failure of the call would, and its script's run stops. Anywhere else (no
  // script's call under way) nothing happens. For the thread that runs scripts.
  static void CheckPoint() {
    if (sCheckPoint) sCheckPoint(false);
  }
  // The same for such work while it waits (for a picture decoded ahead), a few milliseconds at a time.
  static void CheckPointWaiting() {
    if (sCheckPoint) sCheckPoint(true);
  }
  // What a check point does (the script host's); null for nothing.
  static void SetCheckPoint(void (*checkPoint)(bool waiting)) { sCheckPoint = checkPoint; }

 private:
  static inline std::atomic<bool> sAsked{false};
  static inline void (*sCheckPoint)(bool waiting) = nullptr;
};
