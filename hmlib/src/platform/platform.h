#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "core/str.h"

class TTask;
class TTaskList;
class TWindowManager;

// The process-wide engine facade. The configuration and the timer work before it exists.
class TPlatform {
 public:
  static constexpr const char* kEncryptionKey = "encryptionkey";
  static constexpr const char* kGameVersion = "version";
  static constexpr const char* kPublisherName = "publisher";
  static constexpr const char* kGameName = "gamename";
  static constexpr const char* kInstallKey = "installkey";
  static constexpr const char* kSneakView = "sneakview";
  static constexpr const char* kComputerId = "computerid";
  static constexpr const char* kCheatMode = "cheatmode";

  // The kind of an extended mouse event (the event's data).
  enum ExtendedMouseEvents {
    kControlClickUp = 0,  // release with Control held, or of the secondary button
    kControlClick = 1,
    kOptionClickUp = 2,  // release with Option held, or of the third button
    kOptionClick = 3,
    kWheelXPositive = 4,
    kWheelXNegative = 5,
    kWheelYPositive = 6,
    kWheelYNegative = 7,
  };

  static str GetConfig(const str& key, const str& defaultValue);
  static void SetConfig(const str& key, const str& value);
  static bool IsEnabled(const str& key);

  // Milliseconds since the platform layer was built, wrapping modulo 2^32.
  static uint32_t Timer();
  // Takes the timer's start time: the platform layer calls it when it is built.
  static void StartTimer();
  // Replaces the monotonic millisecond source (tests drive time by hand); empty restores the clock.
  static void SetTimeSource(std::function<uint64_t()> nowMilliseconds);

  // Becomes the process-wide instance and makes the window manager.
  TPlatform();
  // Closes every window (by deleting the window manager), then ends the main task list's tasks.
  ~TPlatform();
  TPlatform(const TPlatform&) = delete;
  TPlatform& operator=(const TPlatform&) = delete;

  // The facade, or null before it is made and after it is torn down.
  static TPlatform* GetInstance() { return mPlatform; }

  TWindowManager* GetWindowManager() { return mWindowManager; }
  // The main task list: an idle pass on every idle tick, a draw pass before every frame.
  TTaskList* GetTaskList() { return mTaskList.get(); }
  // The main task list owns the task from now on.
  void AdoptTask(TTask* task);
  // Takes the task back without deleting it (deferred while the list runs); false when absent.
  bool OrphanTask(TTask* task);

  // Whether the application is the active one (true while no display exists).
  bool IsForeground() const;
  bool IsFullscreen() const;
  // Whether drawing may start.
  bool GetDisplayReady() const { return true; }
  // Asks the application to quit: the event stream delivers the quit event next.
  void Exit(int code);
  bool IsQuitRequested() const { return mQuitRequested; }

 private:
  static TPlatform* mPlatform;

  std::unique_ptr<TTaskList> mTaskList;
  TWindowManager* mWindowManager = nullptr;
  bool mQuitRequested = false;
};
