// The real game's start and its first level, under a display server, each run in a fresh process with a
// fresh user folder:
// - start to the first frame that shows the main menu, from the moment the program is started. Our goal
//   is 0.8 s;
// - the opening of level 1: the longest time the screen stands still (from one frame on the screen to
//   the next) between the press of the story page's Continue and a second after the level's first frame,
//   with a frame asked for every 16 ms (an idle screen draws nothing, and the loading screen waits a
//   second by design before it opens the level), so that a still screen is the game busy. The goal is
//   0.5 s;
// - the peak resident memory of the process (VmHWM) from its start to five seconds into level 1
//   (llvmpipe's own memory included), and the resident memory then. The goal is a peak of 150 MB.
//   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" build/bench/bench_gamestart [runs]
// Each run writes the span of its level opening on the monotonic clock to stderr: with
// `perf record -k CLOCK_MONOTONIC`, `perf report --time start,end` shows where that time went.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/gamerun.h"
#include "support/goal.h"

namespace {

constexpr double kFirstFrameGoal = 0.8;         // s
constexpr double kLevelOpenGoal = 0.5;          // s
constexpr int64_t kAfterLevel = 1000000;        // µs of the level watched after its first frame
constexpr int64_t kMemoryAfterLevel = 5000000;  // µs into the level when its memory is read
constexpr double kResidentGoal = 150;           // MB at the peak
constexpr const char* kChildFlag = "--run";

using namespace gamewalk;

// What one run hands back, in µs: the main menu's first frame on the monotonic clock, and the level's
// longest still screen with the screens on either side of it; in MB the level's resident memory.
struct TRunFigures {
  int64_t menuFrame = 0;
  int64_t levelGap = 0;
  double resident = 0, peak = 0;
  char before[64] = "";
  char after[64] = "";
};

// The longest stretch between two frames on the screen, from the first frame that ends after start to
// the first frame whose top screen is the level plus kAfterLevel.
void FindLevelGap(const std::vector<TFrameRecord>& frames, int64_t start, TRunFigures* figures) {
  int64_t levelEnd = 0;
  const TFrameRecord* previous = nullptr;
  for (const TFrameRecord& frame : frames) {
    if (frame.end == 0 || frame.end < start) continue;
    if (levelEnd && frame.start > levelEnd) break;
    if (!levelEnd && frame.top == "tolvash") levelEnd = frame.end + kAfterLevel;
    if (previous && frame.end - previous->end > figures->levelGap) {
      figures->levelGap = frame.end - previous->end;
      snprintf(figures->before, sizeof figures->before, "%s", previous->top.c_str());
      snprintf(figures->after, sizeof figures->after, "%s", frame.top.c_str());
    }
    previous = &frame;
  }
}

// One run inside the child process: the first start up to level 1, then the figures on the pipe.
int RunOnce(int pipe) {
  TRunFigures figures;
  bool done = false;
  RunGame([&](TPlatform* platform) {
    auto* recorder = new TFrameRecorder;
    platform->AdoptTask(recorder);
    platform->AdoptTask(new TFrameEveryTick);
    auto clicked = std::make_shared<int64_t>(0);
    std::vector<Step> steps = NewPlayer("Bench");
    steps.insert(steps.end(),
                 {Click("mainmenu_play"), Screen("continue"),
                  [clicked] {
                    *clicked = MonotonicMicroseconds();
                    return Click("continue")();
                  },
                  [&, recorder, clicked] {
                    const std::vector<TFrameRecord>& frames = recorder->GetFrames();
                    const auto level = std::find_if(frames.begin(), frames.end(),
                                                    [](const TFrameRecord& f) { return f.top == "tolvash"; });
                    if (level == frames.end() || level->end == 0 ||
                        MonotonicMicroseconds() < level->end + kMemoryAfterLevel)
                      return false;
                    figures.resident = StatusMegabytes("VmRSS:");
                    figures.peak = StatusMegabytes("VmHWM:");
                    const auto menu = std::find_if(frames.begin(), frames.end(),
                                                   [](const TFrameRecord& f) { return f.mainMenu && f.end; });
                    figures.menuFrame = menu == frames.end() ? 0 : menu->end;
                    FindLevelGap(frames, *clicked, &figures);
                    std::fprintf(stderr, "level opening: %.6f,%.6f\n", double(*clicked) * 1e-6,
                                 double(level->end) * 1e-6);
                    done = true;
                    TPlatform::GetInstance()->Exit(0);
                    return true;
                  }});
    platform->AdoptTask(new TStepDriver(std::move(steps)));
  });
  if (!done) return 1;
  return write(pipe, &figures, sizeof figures) == sizeof figures ? 0 : 1;
}

// Starts this program again for one run; false when the run failed.
bool Run(const char* self, TRunFigures* figures, int64_t* started) {
  int ends[2];
  if (pipe(ends) != 0) return false;
  *started = MonotonicMicroseconds();
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const std::string fd = std::to_string(ends[1]);
    execl(self, self, kChildFlag, fd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  const bool read = child > 0 && ::read(ends[0], figures, sizeof *figures) == sizeof *figures;
  close(ends[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == kChildFlag) return RunOnce(std::atoi(argv[2]));
  const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
  if (runs <= 0) {
    std::fprintf(stderr, "usage: %s [runs]\n", argv[0]);
    return 2;
  }
  std::vector<double> firstFrames;
  std::vector<double> levelGaps;
  std::vector<double> residents;
  std::vector<double> peaks;
  int failed = 0;
  for (int run = 0; run < runs; ++run) {
    TRunFigures figures;
    int64_t started = 0;
    if (!Run("/proc/self/exe", &figures, &started) || figures.menuFrame == 0) {
      std::printf("run %d failed\n", run + 1);
      ++failed;
      continue;
    }
    firstFrames.push_back(double(figures.menuFrame - started) * 1e-6);
    levelGaps.push_back(double(figures.levelGap) * 1e-6);
    residents.push_back(figures.resident);
    peaks.push_back(figures.peak);
    std::printf(
        "run %d: first main-menu frame %.3f s; level 1 opens with a still screen of %.3f s (%s to %s); "
        "%.1f MB resident in it (peak %.1f MB)\n",
        run + 1, firstFrames.back(), levelGaps.back(), figures.before, figures.after, figures.resident,
        figures.peak);
  }
  if (failed == runs) {
    std::printf("all %d runs failed\n", runs);
    return 1;
  }
  const double firstFrame = Median(firstFrames);
  const double levelGap = Median(levelGaps);
  const double resident = Median(residents);
  // A run that failed may have been the slowest or the largest: no goal is met without it.
  const auto verdict = [failed](double figure, double goal) {
    return failed > 0 ? GoalUnmeasured() : GoalVerdict(figure, goal);
  };
  std::printf("medians of the %d runs that did not fail (%d of %d failed%s):\n", runs - failed, failed, runs,
              failed > 0 ? ": every goal missed" : "");
  std::printf("  start to the first main-menu frame: %.3f s (our goal %.1f s: %s)\n", firstFrame,
              kFirstFrameGoal, verdict(firstFrame, kFirstFrameGoal));
  std::printf("  level 1, longest still screen while it opens: %.3f s (our goal %.1f s: %s)\n", levelGap,
              kLevelOpenGoal, verdict(levelGap, kLevelOpenGoal));
  const double peak = Median(peaks);
  std::printf("  level 1, peak resident memory: %.1f MB (our goal %.0f MB: %s); resident then %.1f MB\n",
              peak, kResidentGoal, verdict(peak, kResidentGoal), resident);
  return GoalsStatus();
}
