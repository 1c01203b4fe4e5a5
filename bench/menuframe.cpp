// A frame of the main menu while the pointer sweeps over it: the real game at its main menu with a
// player, a frame asked for every 16 ms (as a screen with something moving draws) and the pointer moved
// as often, back and forth across the buttons and slowly down and up the screen, for 10 s (or the
// seconds given). It prints the main thread's processor time a frame (everything the thread does:
// input, tasks, drawing, showing the frame), the whole process's, and the frames drawn, beside our own
// goal of 1.1 ms of the main thread a frame. Run it under a display server:
//   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" build/bench/bench_menuframe [seconds]
#include <SDL.h>

#include <cstdio>

#include "platform/platform.h"
#include "support/gamerun.h"
#include "support/goal.h"

namespace {

constexpr uint32_t kSettleTime = 3000;  // for the menu's entrance and its first sounds
constexpr uint32_t kTick = 16;
constexpr double kGoalMs = 1.1;

using namespace gamewalk;

// 0 to 1 and back over period steps.
double Triangle(unsigned step, unsigned period) {
  const double phase = double(step % period) / period;
  return phase < 0.5 ? 2 * phase : 2 - 2 * phase;
}

struct TSample {
  int64_t time = MonotonicMicroseconds();
  double thread = ThreadCpuSeconds();
  double process = ProcessCpuSeconds();
};

// Every tick moves the pointer and asks for a frame. After the menu has settled it samples, sweeps the
// measured span and samples again, then quits the game.
class TSweepMeasure : public TAnimTask {
 public:
  TSweepMeasure(uint32_t seconds, const TFrameRecorder* frames, bool* reported)
      : mSpan(seconds * 1000), mFrames(frames), mReported(reported), mStarted(TPlatform::Timer()) {
    SetDelay(kTick, true, true, false);
  }

  bool Animate() override {
    const uint32_t now = TPlatform::Timer();
    if (now - mStarted < kSettleTime) return true;
    if (!mSampled) {
      mSampled = true;
      mStart = TSample();
      mFramesBefore = mFrames->GetFrames().size();
    } else if (now - mStarted >= kSettleTime + mSpan) {
      Report(TSample());
      *mReported = true;
      TPlatform::GetInstance()->Exit(0);
      return false;
    }
    // Across the five buttons (x 280 to 520) and beyond, a second there and back, while it goes down
    // the menu and up again over ten seconds.
    ++mStep;
    PushMouse(SDL_MOUSEMOTION,
              TPoint(int(200 + 400 * Triangle(mStep, 60)), int(150 + 420 * Triangle(mStep, 600))));
    Windows()->InvalidateScreen();
    return true;
  }

 private:
  void Report(const TSample& end) const {
    const double seconds = double(end.time - mStart.time) * 1e-6;
    const size_t frames = mFrames->GetFrames().size() - mFramesBefore;
    if (frames == 0) {
      std::printf("no frame was drawn in %.1f s (our goal %.1f ms a frame: %s)\n", seconds, kGoalMs,
                  GoalUnmeasured());
      return;
    }
    const double thread = 1000.0 * (end.thread - mStart.thread) / double(frames);
    std::printf("main menu, pointer sweeping, %.1f s: %zu frames (%.1f a second)\n", seconds, frames,
                double(frames) / seconds);
    std::printf("  main thread: %.3f ms a frame (our goal %.1f ms: %s)\n", thread, kGoalMs,
                GoalVerdict(thread, kGoalMs));
    std::printf(
        "  whole process (the software renderer's threads and sound mixing included): %.3f ms a frame\n",
        1000.0 * (end.process - mStart.process) / double(frames));
  }

  const uint32_t mSpan;
  const TFrameRecorder* mFrames;
  bool* mReported;
  const uint32_t mStarted;
  bool mSampled = false;
  unsigned mStep = 0;
  TSample mStart;
  size_t mFramesBefore = 0;
};

}  // namespace

int main(int argc, char** argv) {
  return MeasureGame(argc, argv, NewPlayer("Bench"),
                     [](uint32_t seconds, const TFrameRecorder* frames, bool* reported) {
                       return new TSweepMeasure(seconds, frames, reported);
                     });
}
