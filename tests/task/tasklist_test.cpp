/*
 * Checks the order in which a task list runs its tasks, who owns them and what happens when a task
 * changes the list during a pass. Scripted tasks write their runs and deletions to a journal, and
 * their steps call back into the list. An adopted task belongs to the list, which deletes it when
 * it finishes, on DestroyAll or with the list itself; an orphaned one goes back to the test.
 * Removals asked for inside a pass take effect on the list when the pass ends.
 */
#include "task/tasklist.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// What the tasks of a test did, in order.
struct Journal {
  // Names are kept rather than pointers, since they are read after the tasks are gone.
  std::vector<std::string> ran;
  std::vector<std::string> deleted;
};

// Its destructor writes to the journal through a reference, so the journal must outlive the task.
// That is why each test declares the journal before the list.
class ScriptedTask : public TTask {
 public:
  ScriptedTask(
      Journal& journal, std::string name, std::function<bool()> step = [] { return true; })
      : mJournal(journal), mName(std::move(name)), mStep(std::move(step)) {}
  ~ScriptedTask() override { mJournal.deleted.push_back(mName); }

  // Ready in just one kind of pass, which is the idle one unless a test changes the context.
  bool Ready(ETaskContext context) override { return context == mContext; }
  bool DoTask() override {
    mJournal.ran.push_back(mName);
    return mStep();
  }

  ETaskContext mContext = kIdleContext;

 private:
  Journal& mJournal;
  std::string mName;
  std::function<bool()> mStep;
};

using Names = std::vector<std::string>;

TEST(TaskListTest, RunsReadyTasksInOrderAndDeletesFinishedOnes) {
  Journal journal;
  TTaskList list;
  list.AdoptTask(new ScriptedTask(journal, "a"));
  list.AdoptTask(new ScriptedTask(journal, "b", [] { return false; }));
  auto* drawOnly = new ScriptedTask(journal, "c");
  drawOnly->mContext = TTask::kDrawContext;
  list.AdoptTask(drawOnly);

  list.DoAll(TTask::kIdleContext);
  EXPECT_EQ(journal.ran, (Names{"a", "b"}));
  EXPECT_EQ(journal.deleted, (Names{"b"}));

  journal.ran.clear();
  list.DoAll(TTask::kDrawContext);
  EXPECT_EQ(journal.ran, (Names{"c"}));
  list.DoAll(TTask::kIdleContext);
  // The journal was not cleared after the draw pass, so "c" still stands in front. "b" is missing
  // because its false result had it deleted in the first pass.
  EXPECT_EQ(journal.ran, (Names{"c", "a"}));
}

TEST(TaskListTest, OrphaningTheNextTaskDuringAPassSkipsItAndGivesItBack) {
  Journal journal;
  TTaskList list;
  auto* next = new ScriptedTask(journal, "next");
  // The result of OrphanTask is also the step's result: if it failed, "first" would finish and
  // show up among the deleted.
  list.AdoptTask(new ScriptedTask(journal, "first", [&] { return list.OrphanTask(next); }));
  list.AdoptTask(next);
  list.AdoptTask(new ScriptedTask(journal, "last"));

  list.DoAll(TTask::kIdleContext);
  EXPECT_EQ(journal.ran, (Names{"first", "last"}));
  EXPECT_TRUE(journal.deleted.empty());
  EXPECT_FALSE(list.OrphanTask(next));  // no longer in the list
  // The orphaned task belongs to the test again, so the test deletes it.
  delete next;
}

TEST(TaskListTest, OrphaningATaskItDoesNotHoldFails) {
  Journal journal;
  TTaskList list;
  ScriptedTask stranger(journal, "stranger");
  EXPECT_FALSE(list.OrphanTask(&stranger));
}

TEST(TaskListTest, DestroyAllFromInsideAPassDeletesEveryTaskWhenItEnds) {
  Journal journal;
  TTaskList list;
  list.AdoptTask(new ScriptedTask(journal, "a"));
  list.AdoptTask(new ScriptedTask(journal, "killer", [&] {
    // Deleting at once would destroy this very task while its step is still running. "c" is
    // deleted without having run, because the pass stops going through the tasks.
    list.DestroyAll();
    EXPECT_TRUE(journal.deleted.empty());  // nothing is deleted under the running pass
    return true;
  }));
  list.AdoptTask(new ScriptedTask(journal, "c"));

  list.DoAll(TTask::kIdleContext);
  EXPECT_EQ(journal.ran, (Names{"a", "killer"}));
  EXPECT_EQ(journal.deleted, (Names{"a", "killer", "c"}));
  journal.ran.clear();
  list.DoAll(TTask::kIdleContext);
  EXPECT_TRUE(journal.ran.empty());
}

TEST(TaskListTest, ATaskThatDestroysAllAndFinishesIsDeletedOnce) {
  Journal journal;
  TTaskList list;
  list.AdoptTask(new ScriptedTask(journal, "killer", [&] {
    list.DestroyAll();
    // The task is now due for deletion twice over, as finished and through DestroyAll; a second
    // delete would list "killer" twice.
    return false;
  }));
  list.AdoptTask(new ScriptedTask(journal, "b"));
  list.DoAll(TTask::kIdleContext);
  EXPECT_EQ(journal.deleted, (Names{"killer", "b"}));
}

TEST(TaskListTest, DestroyAllSparesATaskOrphanedEarlierInThePass) {
  Journal journal;
  TTaskList list;
  auto* kept = new ScriptedTask(journal, "kept");
  list.AdoptTask(new ScriptedTask(journal, "a", [&] {
    // Orphaned first, the task has already left the list's ownership, though the pass is still on,
    // so DestroyAll must leave it to the test.
    list.OrphanTask(kept);
    list.DestroyAll();
    return true;
  }));
  list.AdoptTask(kept);
  list.DoAll(TTask::kIdleContext);
  EXPECT_EQ(journal.deleted, (Names{"a"}));
  delete kept;
}

TEST(TaskListTest, ATaskAdoptedDuringAPassRunsInThatPass) {
  Journal journal;
  TTaskList list;
  list.AdoptTask(new ScriptedTask(journal, "parent", [&] {
    // The child joins behind the running parent, so the pass still reaches it. Both finish at once
    // and are deleted in the order they ran.
    list.AdoptTask(new ScriptedTask(journal, "child", [] { return false; }));
    return false;
  }));
  list.DoAll(TTask::kIdleContext);
  EXPECT_EQ(journal.ran, (Names{"parent", "child"}));
  EXPECT_EQ(journal.deleted, (Names{"parent", "child"}));
}

TEST(TaskListTest, AdoptingATaskTwiceKeepsOneEntry) {
  Journal journal;
  {
    // The inner block ends the list's life before the last check, so a second entry would show
    // either as a second run or as a second deletion.
    TTaskList list;
    auto* task = new ScriptedTask(journal, "twice");
    list.AdoptTask(task);
    list.AdoptTask(task);
    list.DoAll(TTask::kIdleContext);
    EXPECT_EQ(journal.ran, (Names{"twice"}));
  }
  EXPECT_EQ(journal.deleted, (Names{"twice"}));
}

TEST(TaskListTest, ReadoptingDuringAPassCancelsThePendingOrphan) {
  Journal journal;
  {
    TTaskList list;
    auto* task = new ScriptedTask(journal, "back");
    list.AdoptTask(new ScriptedTask(journal, "a", [&] {
      list.OrphanTask(task);
      // If the orphan mark stayed, the task would leave the list when the pass ends and nobody
      // would delete it. The last check sees the list's destructor do so.
      list.AdoptTask(task);
      return true;
    }));
    list.AdoptTask(task);
    list.DoAll(TTask::kIdleContext);
    EXPECT_EQ(journal.ran, (Names{"a", "back"}));
    EXPECT_TRUE(journal.deleted.empty());
  }
  EXPECT_EQ(journal.deleted, (Names{"a", "back"}));
}

// Reports a fixed idle wait and never finishes. It leaves Ready to the base class, and the test
// below counts on its step running in an idle pass.
class WaitingTask : public TTask {
 public:
  explicit WaitingTask(
      uint32_t wait, std::function<void()> step = [] {})
      : mWait(wait), mStep(std::move(step)) {}
  uint32_t GetIdleWait() const override { return mWait; }
  bool DoTask() override {
    mStep();
    return true;
  }

 private:
  uint32_t mWait;
  std::function<void()> mStep;
};

TEST(TaskListTest, TheIdleWaitIsTheShortestOfTheTasksLeavingTheList) {
  // Before the list, whose tasks write to it as the list deletes them.
  Journal journal;
  TTaskList list;
  EXPECT_EQ(list.GetIdleWait(), TTask::kNotDue);
  list.AdoptTask(new WaitingTask(TTask::kNotDue));
  // A task that is not due must not shorten the wait, so the list answers as if it were empty.
  EXPECT_EQ(list.GetIdleWait(), TTask::kNotDue);
  list.AdoptTask(new WaitingTask(30));
  auto* soon = new WaitingTask(12);
  list.AdoptTask(soon);
  EXPECT_EQ(list.GetIdleWait(), 12u);

  // A task orphaned during a pass is not waited for, though it leaves the list only when the pass ends.
  list.AdoptTask(new WaitingTask(TTask::kNotDue, [&] {
    list.OrphanTask(soon);
    EXPECT_EQ(list.GetIdleWait(), 30u);
  }));
  list.DoAll(TTask::kIdleContext);
  EXPECT_EQ(list.GetIdleWait(), 30u);
  // Orphaned during the pass, so it is the test's to delete.
  delete soon;

  // A task with no time of its own looks at something on every pass.
  list.AdoptTask(new ScriptedTask(journal, "polling"));
  EXPECT_EQ(list.GetIdleWait(), 0u);
}

TEST(TaskListTest, DestructorDeletesEveryTask) {
  Journal journal;
  {
    TTaskList list;
    list.AdoptTask(new ScriptedTask(journal, "a"));
    list.AdoptTask(new ScriptedTask(journal, "b"));
  }
  // The destructor deletes the tasks in the order they were adopted.
  EXPECT_EQ(journal.deleted, (Names{"a", "b"}));
}

}  // namespace
