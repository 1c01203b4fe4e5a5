#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

struct SDL_Window;

// Hears the window's close button as soon as the X server delivers the request, on a thread of its own,
// and asks the game to close (TClosing) at once, as a quit signal's handler does: the thread that handles
// events may be deep in a screen's build, looking only between its steps, while the pictures decoding
// ahead on other threads stop only once the game is asked to close. The request stays queued for the
// event loop, which closes the game as it does anyway. Elsewhere than on X11, or without its thread, it
// does nothing, and the close button is heard where the event loop and the engine's work look.
class TX11CloseWatch {
 public:
  TX11CloseWatch() = default;
  ~TX11CloseWatch() { Stop(); }
  TX11CloseWatch(const TX11CloseWatch&) = delete;
  TX11CloseWatch& operator=(const TX11CloseWatch&) = delete;

  // Starts watching the window's connection to the X server; nothing when it already does.
  void Start(SDL_Window* window);
  // Ends the watch and joins its thread; before the window is destroyed.
  void Stop();

  // Marks, for its lifetime, that the thread that handles events waits for them (SDL_WaitEventTimeout):
  // the watch reads nothing from the connection meanwhile, since that wait wakes only for what comes
  // through the connection, not for events already read from it. Nothing for a watch that is not running.
  class TEventWait {
   public:
    explicit TEventWait(TX11CloseWatch* watch);
    ~TEventWait();
    TEventWait(const TEventWait&) = delete;
    TEventWait& operator=(const TEventWait&) = delete;

   private:
    TX11CloseWatch* mWatch;
  };

 private:
  void Watch();

  void* mDisplay = nullptr;
  unsigned long mWindow = 0;
  unsigned long mProtocols = 0;     // the atom of the window manager's messages
  unsigned long mDeleteWindow = 0;  // and of the one that asks the window to close
  int mStop = -1;                   // written by Stop to end the thread's wait
  std::thread mThread;
  std::mutex mMutex;
  std::condition_variable mEventWaitEnded;
  // Under the mutex.
  bool mEventWait = false;
  bool mStopping = false;
};
