/*
 * Checks when an animation task falls due, how often one pass runs it and how long the event loop
 * may sleep for it. FakeTime replaces the platform timer, so a test sets a delay, moves time by
 * hand and then queries the task or runs it. GetTimeUntilReady counts up through zero: negative
 * while the task waits, zero or more once it is due. The last two arguments of SetDelay are the
 * from-now and catch-up flags.
 */
#include "task/animtask.h"

#include <gtest/gtest.h>

#include "support/faketime.h"
#include "task/clock.h"
#include "task/tasklist.h"

namespace {

// Animate asks to go on while the count is below the lifetime: with a lifetime of 2 the first run
// returns true and the second false. The default is far beyond what these tests reach.
class CountingTask : public TAnimTask {
 public:
  explicit CountingTask(TClock* clock = nullptr) : TAnimTask(clock) {}
  bool Animate() override {
    ++mRuns;
    return mRuns < mLifetime;
  }

  int mRuns = 0;
  int mLifetime = 1000000;
};

TEST(AnimTaskTest, IsATaskByClassIdentity) {
  CountingTask task;
  TTask* base = &task;
  EXPECT_EQ(GetCast<TAnimTask>(base), &task);
  EXPECT_STREQ(base->GetTypeName(), "TAnimTask");
  EXPECT_TRUE(base->IsKindOf(TTask::ClassId()));
}

TEST(AnimTaskTest, NewTaskIsDueAtOnceInIdlePassesOnly) {
  FakeTime time;
  // Time moves before the task is made, so the 0 below shows that a new task is due from its
  // creation and not from timer zero.
  time.Advance(500);
  CountingTask task;
  EXPECT_TRUE(task.Ready(TTask::kIdleContext));
  EXPECT_FALSE(task.Ready(TTask::kDrawContext));
  EXPECT_EQ(task.GetTimeUntilReady(), 0);
}

TEST(AnimTaskTest, RepeatingFromNowRunsOnceWhenLate) {
  FakeTime time;
  CountingTask task;
  task.SetDelay(16, true, true, false);
  // The task was due at 16 and the pass comes at 66. Counting from now puts the next run at 82,
  // with no run for the intervals missed.
  time.Advance(16 + 50);
  ASSERT_TRUE(task.Ready(TTask::kIdleContext));
  EXPECT_TRUE(task.DoTask());
  EXPECT_EQ(task.mRuns, 1);
  EXPECT_EQ(task.GetTimeUntilReady(), -16);  // next due 16 ms after the pass
  EXPECT_FALSE(task.Ready(TTask::kIdleContext));
}

TEST(AnimTaskTest, CatchUpRunsOnceForEveryMissedInterval) {
  FakeTime time;
  CountingTask task;
  task.SetDelay(16, true, false, true);  // due at 16
  time.Advance(16 + 50);
  EXPECT_TRUE(task.DoTask());
  EXPECT_EQ(task.mRuns, 4);                  // due times 32, 48, 64 and 80 after the first
  EXPECT_EQ(task.GetTimeUntilReady(), -14);  // due at 80, the pass at 66
}

TEST(AnimTaskTest, MoreThanASecondLateStartsAfreshWhateverTheFlags) {
  struct Flags {
    bool fromNow;
    bool catchUp;
  };
  for (Flags flags : {Flags{false, false}, Flags{true, false}, Flags{false, true}, Flags{true, true}}) {
    SCOPED_TRACE(testing::Message() << "fromNow " << flags.fromNow << " catchUp " << flags.catchUp);
    FakeTime time;
    CountingTask task;
    task.SetDelay(16, true, flags.fromNow, flags.catchUp);
    // Catching up in full would take 126 runs, for the due times 16, 32 and so on up to 2016.
    // Beyond a second late the task runs once and counts from now, even without the from-now flag.
    time.Advance(16 + 2000);
    EXPECT_TRUE(task.DoTask());
    EXPECT_EQ(task.mRuns, 1);
    EXPECT_EQ(task.GetTimeUntilReady(), -16);
  }
}

TEST(AnimTaskTest, CatchUpWithoutIntervalRunsOncePerPass) {
  FakeTime time;
  CountingTask task;
  // A zero interval never moves the due time past the present, so catching up has to stop after
  // one run.
  task.SetDelay(0, true, false, true);
  time.Advance(300);
  EXPECT_TRUE(task.DoTask());
  EXPECT_EQ(task.mRuns, 1);
}

TEST(AnimTaskTest, CatchUpStopsWhenAnimatePauses) {
  class PausingTask : public TAnimTask {
   public:
    bool Animate() override {
      ++mRuns;
      // Fifty due times have passed by 500 ms, but the pause in the first run must end the
      // catching up. The -1 below is what a paused task reports.
      Pause();
      return true;
    }
    int mRuns = 0;
  };
  FakeTime time;
  PausingTask task;
  task.SetDelay(10, true, false, true);
  time.Advance(500);
  EXPECT_TRUE(task.DoTask());
  EXPECT_EQ(task.mRuns, 1);
  EXPECT_EQ(task.GetTimeUntilReady(), -1);
}

TEST(AnimTaskTest, CatchUpAcrossTheTimerWrappingEnds) {
  FakeTime time;
  time.Set(0xFFFFFFE0u);
  CountingTask task;
  task.SetDelay(16, true, false, true);  // due at 0xFFFFFFF0
  // The task is 8 ms late and its next due time wraps to 0. A plain unsigned comparison would take
  // 0 for long past and go on running.
  time.Set(0xFFFFFFF8u);
  EXPECT_TRUE(task.Ready(TTask::kIdleContext));
  EXPECT_TRUE(task.DoTask());
  EXPECT_EQ(task.mRuns, 1);  // next due at 0 (wrapped), 8 ms ahead
  EXPECT_EQ(task.GetTimeUntilReady(), -8);
}

TEST(AnimTaskTest, DelayCountsFromTheLastDueTimeUnlessFromNowOrPaused) {
  FakeTime time;
  CountingTask task;  // due at 0
  time.Advance(30);
  // The last due time was 0, so the new one is 100, which is 70 ms ahead at time 30.
  task.SetDelay(100, false, false, false);
  EXPECT_EQ(task.GetTimeUntilReady(), -70);
  task.SetDelay(100, false, true, false);
  EXPECT_EQ(task.GetTimeUntilReady(), -100);
  task.Pause();
  // Pausing dropped the due time, so the delay counts from now even without the flag.
  task.SetDelay(40, false, false, false);
  EXPECT_EQ(task.GetTimeUntilReady(), -40);
}

TEST(AnimTaskTest, PausedTaskRunsInNoPass) {
  FakeTime time;
  CountingTask task;
  // Draw-ready is set to show that the pause outweighs it in draw passes too.
  task.SetDrawReady(true);
  task.Pause();
  time.Advance(5000);
  EXPECT_EQ(task.GetTimeUntilReady(), -1);
  EXPECT_FALSE(task.Ready(TTask::kIdleContext));
  EXPECT_FALSE(task.Ready(TTask::kDrawContext));
  TClock clock;
  // Moving to another clock must not turn the paused state into an ordinary due time.
  task.SetClock(&clock);
  EXPECT_EQ(task.GetTimeUntilReady(), -1);
}

TEST(AnimTaskTest, DrawPassesRunOnlyDrawReadyTasks) {
  FakeTime time;
  CountingTask task;
  // Draw passes go by the draw-ready flag alone and ignore the due time, while idle passes still
  // wait for it.
  task.SetDelay(1000, false, true, false);  // far from due
  EXPECT_FALSE(task.Ready(TTask::kDrawContext));
  task.SetDrawReady(true);
  EXPECT_TRUE(task.Ready(TTask::kDrawContext));
  EXPECT_FALSE(task.Ready(TTask::kIdleContext));
}

TEST(AnimTaskTest, SetClockKeepsTheTimeLeft) {
  FakeTime time;
  time.Advance(7000);
  TClock clock;
  clock.Start();
  // The clock now reads 300 and the platform timer 7300, so a due time carried over unchanged
  // would be 7000 ms off.
  time.Advance(300);

  CountingTask early;
  early.SetDelay(100, false, true, false);
  early.SetClock(&clock);
  EXPECT_EQ(early.GetTimeUntilReady(), -100);

  CountingTask late;
  // The task was due when it was made, so it is 30 ms overdue at the switch, and that lateness
  // must survive.
  time.Advance(30);
  late.SetClock(&clock);
  EXPECT_EQ(late.GetTimeUntilReady(), 30);

  CountingTask due(&clock);
  // A null clock puts the task back on the platform timer.
  due.SetClock(nullptr);
  EXPECT_EQ(due.GetTimeUntilReady(), 0);
}

TEST(AnimTaskTest, ATaskOnAPausedClockWaitsForIt) {
  FakeTime time;
  TClock clock;
  clock.Start();
  CountingTask task(&clock);
  task.SetDelay(16, true, true, false);
  clock.Pause();
  // These 1000 ms pass on the platform timer only; the task still needs its full 16 ms once the
  // clock runs again.
  time.Advance(1000);
  EXPECT_FALSE(task.Ready(TTask::kIdleContext));
  clock.Start();
  time.Advance(16);
  EXPECT_TRUE(task.Ready(TTask::kIdleContext));
}

// The event loop sleeps as long as the idle wait says: it must never pass the due time, and a task that
// cannot fall due must not wake it.
TEST(AnimTaskTest, TheIdleWaitLastsUntilTheTaskIsReady) {
  FakeTime time;
  TClock clock;
  clock.Start();
  CountingTask task(&clock);
  EXPECT_EQ(task.GetIdleWait(), 0u);  // due at once
  task.SetDelay(16, true, true, false);
  EXPECT_EQ(task.GetIdleWait(), 16u);
  time.Advance(10);
  EXPECT_EQ(task.GetIdleWait(), 6u);
  time.Advance(50);
  EXPECT_EQ(task.GetIdleWait(), 0u);  // overdue
  EXPECT_TRUE(task.Ready(TTask::kIdleContext));

  // A paused clock: the task waits for it to start, unless it is due already.
  clock.Pause();
  // Due at 16 with the clock stopped at 60, the task is already overdue, so the stopped clock does
  // not hold it back.
  EXPECT_EQ(task.GetIdleWait(), 0u);
  EXPECT_TRUE(task.Ready(TTask::kIdleContext));
  task.SetDelay(16, true, true, false);
  // On a stopped clock the 16 ms cannot run down, so a finite wait would wake the loop for
  // nothing.
  EXPECT_EQ(task.GetIdleWait(), TTask::kNotDue);
  clock.Start();
  EXPECT_EQ(task.GetIdleWait(), 16u);

  task.Pause();
  EXPECT_EQ(task.GetIdleWait(), TTask::kNotDue);
}

TEST(AnimTaskTest, AnimateReturningFalseEndsTheTaskInItsList) {
  FakeTime time;
  TTaskList list;
  auto* task = new CountingTask;
  task->mLifetime = 2;
  task->SetDelay(16, true, true, false);
  list.AdoptTask(task);
  time.Advance(16);
  list.DoAll(TTask::kIdleContext);
  EXPECT_EQ(task->mRuns, 1);
  time.Advance(16);
  list.DoAll(TTask::kIdleContext);  // the second run ends it and the list deletes it
  // The task is gone after this pass, so its fields are no longer read; the failed call shows that
  // the list has dropped it.
  EXPECT_FALSE(list.OrphanTask(task));
}

}  // namespace
