#pragma once

#include <time.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

struct SDL_Window;

// Hears the window's close button as soon as the X server delivers the request, on a thread of its own,
// and asks the game to close (TClosing) at once, as a quit signal's handler does, a script that runs
// stopping at its next instruction: the thread that handles events may be deep in a screen's build,
// looking only between its steps, while the pictures decoding ahead on other threads stop only once the
// game is asked to close. The request stays queued for the event loop, which closes the game as it does
// anyway. Elsewhere than on X11, or without its thread or its timers (which a full queue of pending
// signals refuses), it does nothing, and the close button is heard where the event loop, the engine's
// work and the script watch's looks at a script that runs look.
//
// The watch is needed only while the thread that handles events works without looking at them, and it
// sleeps otherwise, whatever the X server sends: it looks once that thread has worked kStall of its
// processor time, or the whole process kStallAll of its (work the thread waits for), since the thread last
// looked (Pumped). Judged by work, not by the clock, a game that draws frames and pumps its events never
// wakes it, however busy or slow the machine.
class TX11CloseWatch {
 public:
  // In ms of processor time. Drawing a frame with its events takes the thread that handles them a few ms,
  // and the whole process, drawing in software, up to some 30; the pictures a close cuts short in a
  // screen's build decode on every core meanwhile.
  static constexpr long kStall = 25;
  static constexpr long kStallAll = 60;

  TX11CloseWatch() = default;
  ~TX11CloseWatch() { Stop(); }
  TX11CloseWatch(const TX11CloseWatch&) = delete;
  TX11CloseWatch& operator=(const TX11CloseWatch&) = delete;

  // Starts watching the window's connection to the X server, on the thread that handles its events;
  // nothing when it already does.
  void Start(SDL_Window* window);
  // Ends the watch and joins its thread, whatever signals the process may queue; before the window is
  // destroyed.
  void Stop();

  // The thread that handles events has just read them all from the connection (SDL_PumpEvents): a close
  // request that came is in SDL's queue, and the watch sleeps again. Nothing for a watch that is not
  // running.
  void Pumped();

  // Marks, for its lifetime, that the thread that handles events waits for them (SDL_WaitEventTimeout):
  // the watch reads nothing from the connection meanwhile, since that wait wakes only for what comes
  // through the connection, not for events already read from it. The wait has read the events as it
  // ends (Pumped). Nothing for a watch that is not running.
  class TEventWait {
   public:
    explicit TEventWait(TX11CloseWatch* watch);
    ~TEventWait();
    TEventWait(const TEventWait&) = delete;
    TEventWait& operator=(const TEventWait&) = delete;

   private:
    TX11CloseWatch* mWatch;
  };

  // For tests: how often the watch's thread has woken, and how often it has looked through the
  // connection.
  uint32_t GetWakeUps() const { return mWakeUps.load(std::memory_order_relaxed); }
  uint32_t GetLooks() const { return mLooks.load(std::memory_order_relaxed); }

 private:
  enum class TLookEnd { kPumped, kOver };
  // On the processor time of the thread that handles events, and of the process.
  static constexpr int kTimers = 2;

  void Watch();
  // 0, or why the timers cannot be made.
  int MakeTimers();
  void CloseDescriptors();
  void ArmTimers();
  // After a timer's signal: whether a timer ran out since the last look of the thread that handles events,
  // which is then the pumps'th.
  bool IsStalled(uint32_t* pumps);
  // Looks through what the server sends until the thread that handles events looks again, or the watch
  // is over (the request heard, the connection failed, Stop).
  TLookEnd LookUntilPumped(uint32_t pumps);

  void* mDisplay = nullptr;
  unsigned long mWindow = 0;
  unsigned long mProtocols = 0;     // the atom of the window manager's messages
  unsigned long mDeleteWindow = 0;  // and of the one that asks the window to close
  int mStop = -1;                   // written by Stop to end the thread's sleep or look
  int mSignals = -1;                // the timers' signals, which the thread reads
  timer_t mTimers[kTimers] = {};    // while the thread runs
  bool mHasTimers = false;
  std::thread mThread;
  std::atomic<bool> mStopping{false};
  std::atomic<bool> mOver{false};  // the thread has ended: pumps arm nothing
  std::atomic<uint32_t> mWakeUps{0};
  std::atomic<uint32_t> mLooks{0};
  std::mutex mMutex;
  std::condition_variable mStarted;  // the thread has told its task
  // Under the mutex.
  uint32_t mPumps = 0;  // the looks of the thread that handles events, each wait counted as it begins
  bool mEventWait = false;
  int mTask = 0;  // the thread's, which the timers signal
};
