/*
 * Runs the game inside the benchmark program and watches it through tasks that the platform itself
 * runs. MeasureGame gives RunGame a start function, which adopts the frame recorder and then the
 * step driver before the game's main function is entered. The driver works through the steps, and
 * a last one added here adopts the measure, so measuring begins only once the earlier steps are
 * done. The measure answers through a flag that MeasureGame reads after RunGame has returned.
 */
#include "support/gamerun.h"

#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "game/shell/gamemain.h"
#include "game/shell/settings.h"
#include "platform/hollowmarexec.h"
#include "platform/platform.h"
#include "support/goal.h"
#include "support/tempdir.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

namespace {

constexpr uint32_t kLookInterval = 20;
constexpr uint32_t kSettleTime = 200;
constexpr uint32_t kStepLimit = 60000;

// StartThenMain is a plain function and can capture nothing, so it finds RunGame's start function
// here.
std::function<void(TPlatform*)> gStart;

void StartThenMain(TPlatform* platform, const char* commandLine) {
  gStart(platform);
  Main(platform, commandLine);
}

bool ShowsMainMenu(const TWindowManager& windows) {
  // The whole stack is searched, so the menu is still found under a dialog.
  for (TModalWindow* modal : windows.GetModalStack()) {
    if (modal->GetChildWindow("mainmenu_play", -1)) return true;
  }
  return false;
}

}  // namespace

double StatusMegabytes(const char* key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The kernel gives kB, and stod skips the blanks and stops at the unit: "VmRSS:  51200 kB"
    // gives 51.2.
    if (line.compare(0, std::strlen(key), key) == 0) return std::stod(line.substr(std::strlen(key))) / 1000;
  }
  return 0;
}

int64_t MonotonicMicroseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

double ThreadCpuSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void RunGame(const std::function<void(TPlatform*)>& start) {
  TempDir home;
  setenv("XDG_DATA_HOME", home.File("data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", home.File("config").c_str(), 1);
  BrightfoldInit();
  TPlatform::SetConfig(TSettings::kWindowedKey, "1");
  gStart = start;
  char program[] = "game";
  char* argv[] = {program};
  HollowmarExec(1, argv, StartThenMain, false);
  gStart = nullptr;
}

bool TFrameRecorder::DoTask() {
  const int64_t now = MonotonicMicroseconds();
  // Whichever pass comes first closes the open frame; when that is another draw pass, one frame's
  // end equals the next one's start.
  if (mOpen) mFrames.back().end = now;
  mOpen = false;
  if (!mDrawPass) return true;
  TWindowManager* windows = TWindowManager::GetInstance();
  TModalWindow* top = windows ? windows->GetTopModalWindow() : nullptr;
  mFrames.push_back({now, 0, top ? top->GetName().c_str() : "", windows && ShowsMainMenu(*windows)});
  mOpen = true;
  return true;
}

bool TFrameEveryTick::Animate() {
  if (TWindowManager* windows = TWindowManager::GetInstance()) windows->InvalidateScreen();
  return true;
}

TStepDriver::TStepDriver(std::vector<gamewalk::Step> steps)
    : mSteps(std::move(steps)), mStepStart(TPlatform::Timer()) {
  SetDelay(kLookInterval, false, true, false);
}

bool TStepDriver::Animate() {
  if (mNext == mSteps.size()) return false;
  if (mSteps[mNext]()) {
    ++mNext;
    // The limit runs from the end of the step before, so the 200 ms pause counts towards it.
    mStepStart = TPlatform::Timer();
    SetDelay(kSettleTime, false, true, false);
  } else if (TPlatform::Timer() - mStepStart > kStepLimit) {
    TModalWindow* top = gamewalk::Windows()->GetTopModalWindow();
    std::fprintf(stderr, "step %zu never finished, on the screen %s\n", mNext,
                 top ? top->GetName().c_str() : "(none)");
    TPlatform::GetInstance()->Exit(0);
    return false;
  } else {
    SetDelay(kLookInterval, false, true, false);
  }
  return true;
}

int MeasureGame(int argc, char** argv, std::vector<gamewalk::Step> steps, const TMeasureMaker& makeMeasure) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  // atoi makes 0 of text that is no number, so "abc" is refused like "0".
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: %s [seconds]\n", argv[0]);
    return 2;
  }
  bool reported = false;
  RunGame([&](TPlatform* platform) {
    auto* frames = new TFrameRecorder;
    platform->AdoptTask(frames);
    // This step is added last and holds references to MeasureGame's locals, which live until
    // RunGame returns.
    steps.push_back([&, platform, frames] {
      platform->AdoptTask(makeMeasure(uint32_t(seconds), frames, &reported));
      return true;
    });
    platform->AdoptTask(new TStepDriver(std::move(steps)));
  });
  if (!reported) std::fprintf(stderr, "the game ended before the measure\n");
  return reported ? GoalsStatus() : 1;
}
