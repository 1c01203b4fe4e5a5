#pragma once

#include <sys/types.h>

#include <string>

// A display server of the test's own (Xvfb, kWidth x kHeight unless told), with or without a window
// manager (openbox), made this process's display while it lives. The video system must not run when it starts
// or ends: the next start of SDL's video connects to it.
class PrivateDisplay {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  explicit PrivateDisplay(bool windowManager, int width = kWidth, int height = kHeight);
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  // The server runs (and its window manager manages the screen when one was asked for); otherwise why not.
  bool IsReady() const { return mProblem.empty(); }
  const std::string& GetProblem() const { return mProblem; }

 private:
  bool StartServer(int width, int height);
  bool StartWindowManager();
  bool WindowManagerRuns() const;
  bool ManagesAWindow() const;

  pid_t mServer = -1;
  pid_t mWindowManager = -1;
  std::string mName;  // ":N"
  std::string mSavedDisplay;
  bool mHadDisplay = false;
  std::string mProblem;
};
