// The event loop on an idle screen: the real game at its main menu with no input, for 10 s (or the
// seconds given): how often the main thread and the script watch wake, how much processor time the main
// thread and the whole process take, and how many frames are drawn. An idle screen should cost nothing
// measurable: below 0.5% of a core on the main thread, and no wake-up of the script watch, which sleeps
// while no script runs. Run it under a display server:
//   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" build/bench/bench_idleloop [seconds]
#include <dirent.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/platform.h"
#include "support/gamerun.h"
#include "support/goal.h"

namespace {

constexpr uint32_t kSettleTime = 3000;  // for the menu's entrance and its first sounds
constexpr double kGoalPercent = 0.5;

using namespace gamewalk;

// The status file of the thread of that name in this process; empty when there is none.
std::string ThreadStatusFile(const std::string& name) {
  DIR* tasks = opendir("/proc/self/task");
  std::string found;
  while (dirent* entry = tasks ? readdir(tasks) : nullptr) {
    const std::string task = std::string("/proc/self/task/") + entry->d_name;
    std::ifstream comm(task + "/comm");
    std::string comName;
    if (std::getline(comm, comName) && comName == name) found = task + "/status";
  }
  if (tasks) closedir(tasks);
  return found;
}

// A thread's context switches (by its status file): every wake-up from a wait is one.
long ContextSwitches(const std::string& statusFile) {
  std::ifstream status(statusFile);
  long switches = 0;
  std::string key;
  while (status >> key) {
    long value = 0;
    if ((key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") && status >> value)
      switches += value;
  }
  return switches;
}

struct TSample {
  int64_t time = MonotonicMicroseconds();
  double thread = ThreadCpuSeconds();
  double process = ProcessCpuSeconds();
  long switches = ContextSwitches("/proc/thread-self/status");
  std::string watch = ThreadStatusFile("script watch");  // empty when there is no watch
  long watchSwitches = watch.empty() ? 0 : ContextSwitches(watch);
};

// Waits for the menu to settle, samples, waits the measured span and samples again, then quits the game.
// Between the samples it is due only at the end, so it adds no wake-up of its own.
class TIdleMeasure : public TAnimTask {
 public:
  TIdleMeasure(uint32_t seconds, const TFrameRecorder* frames, bool* reported)
      : mSpan(seconds * 1000), mFrames(frames), mReported(reported) {
    SetDelay(kSettleTime, false, true, false);
  }

  bool Animate() override {
    if (!mStarted) {
      mStarted = true;
      mStart = TSample();
      mFramesBefore = mFrames->GetFrames().size();
      SetDelay(mSpan, false, true, false);
      return true;
    }
    Report(TSample());
    *mReported = true;
    TPlatform::GetInstance()->Exit(0);
    return false;
  }

 private:
  void Report(const TSample& end) const {
    const double seconds = double(end.time - mStart.time) * 1e-6;
    const double thread = 100.0 * (end.thread - mStart.thread) / seconds;
    const long wakeUps = end.switches - mStart.switches;
    std::printf("idle main menu, %.1f s\n", seconds);
    std::printf("  main thread: %.3f%% of a core (our goal below %.1f%%: %s), %ld wake-ups (%.1f a second)\n",
                thread, kGoalPercent, GoalVerdict(thread, kGoalPercent), wakeUps, double(wakeUps) / seconds);
    // A watch not found (none started, renamed, or another thread by the end) cannot meet the goal.
    if (mStart.watch.empty() || mStart.watch != end.watch) {
      std::printf("  script watch: no thread named \"script watch\" throughout (goal none: %s)\n",
                  GoalUnmeasured());
    } else {
      const long watchWakeUps = end.watchSwitches - mStart.watchSwitches;
      std::printf("  script watch: %ld wake-ups (goal none: %s)\n", watchWakeUps,
                  GoalVerdict(watchWakeUps, 0));
    }
    std::printf("  frames drawn: %zu\n", mFrames->GetFrames().size() - mFramesBefore);
    std::printf("  whole process (sound mixing included): %.3f%% of a core\n",
                100.0 * (end.process - mStart.process) / seconds);
  }

  const uint32_t mSpan;
  const TFrameRecorder* mFrames;
  bool* mReported;
  bool mStarted = false;
  TSample mStart;
  size_t mFramesBefore = 0;
};

}  // namespace

int main(int argc, char** argv) {
  return MeasureGame(argc, argv, {Screen("language_ok"), Click("language_ok"), Screen("mainmenu_play")},
                     [](uint32_t seconds, const TFrameRecorder* frames, bool* reported) {
                       return new TIdleMeasure(seconds, frames, reported);
                     });
}
