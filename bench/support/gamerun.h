#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/gamewalk.h"
#include "task/animtask.h"

class TPlatform;

// The real game on the staged data set, run inside a benchmark program: the game's own main function and
// event loop, windowed, under the program's display, with a fresh user folder (a first start; the
// player's own files are never touched). start runs before the game's main function, to adopt the
// tasks that drive and watch it.
void RunGame(const std::function<void(TPlatform*)>& start);

// Microseconds on the monotonic clock, which all processes share.
int64_t MonotonicMicroseconds();

// Processor time in seconds: of the calling thread, and of the whole process (user and system).
double ThreadCpuSeconds();
double ProcessCpuSeconds();

// A "Vm..." figure of this process's /proc status (key "VmRSS:", "VmHWM:", ...) in MB; 0 when missing.
double StatusMegabytes(const char* key);

// A frame the window manager drew: when its draw pass began, when the event loop came round again
// after it, and the windows it showed.
struct TFrameRecord {
  int64_t start = 0;  // µs, monotonic
  int64_t end = 0;
  std::string top;  // the top modal window's name
  bool mainMenu = false;
};

// Records every frame of the game: a task of the platform's main task list run in its draw passes (the
// start of a frame) and in the idle pass after each (the frame is on the screen by then). Between frames
// it needs no pass of its own, so it leaves the event loop's sleep alone.
class TFrameRecorder : public TTask {
 public:
  bool Ready(ETaskContext context) override {
    mDrawPass = context == kDrawContext;
    return mDrawPass || mOpen;
  }
  uint32_t GetIdleWait() const override { return mOpen ? 0 : kNotDue; }
  bool DoTask() override;

  const std::vector<TFrameRecord>& GetFrames() const { return mFrames; }

 private:
  std::vector<TFrameRecord> mFrames;
  bool mDrawPass = false;
  bool mOpen = false;  // the last frame's end is not known yet
};

// Asks for a frame every 16 ms, as a screen with something moving would: an idle screen draws nothing.
class TFrameEveryTick : public TAnimTask {
 public:
  TFrameEveryTick() { SetDelay(16, true, true, false); }
  bool Animate() override;
};

// Runs steps one at a time, looking every 20 ms, with a pause after each for the game to settle; ends
// after the last. A step that has not finished after a minute quits the game, with a message.
class TStepDriver : public TAnimTask {
 public:
  explicit TStepDriver(std::vector<gamewalk::Step> steps);
  bool Animate() override;

 private:
  std::vector<gamewalk::Step> mSteps;
  size_t mNext = 0;
  uint32_t mStepStart;
};

// Makes the task that measures the game for the seconds given, with the frames recorded so far, and sets
// *reported once it has printed its figures.
using TMeasureMaker = std::function<TTask*(uint32_t seconds, const TFrameRecorder* frames, bool* reported)>;

// The main function of a program that measures the game over a span of seconds (its one argument, 10
// when none is given): runs the game through the steps, then adopts the measure. 0 once the measure has
// reported with every goal met, 1 when a goal was missed or the game ended first, 2 for a wrong
// argument.
int MeasureGame(int argc, char** argv, std::vector<gamewalk::Step> steps, const TMeasureMaker& makeMeasure);
