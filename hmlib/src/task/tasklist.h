#pragma once

#include <vector>

#include "task/task.h"

// An ordered list of owned tasks, run one pass at a time. Tasks may be adopted, orphaned and the
// whole list destroyed from inside a pass: changes that would disturb the walk wait for its end.
class TTaskList {
 public:
  TTaskList() = default;
  ~TTaskList();
  TTaskList(const TTaskList&) = delete;
  TTaskList& operator=(const TTaskList&) = delete;

  // Appends the task; the list owns it from now on. Adopting a task the list already holds only
  // cancels a pending orphan or delete of it.
  void AdoptTask(TTask* task);
  // Gives the task back to the caller without deleting it (at the end of a running pass); false when
  // the list does not hold it.
  bool OrphanTask(TTask* task);
  // Deletes every task; during a pass the remaining tasks are skipped and deleted when it ends.
  void DestroyAll();
  // Runs every ready task once, in order of adoption. Tasks adopted during the pass run in it too.
  void DoAll(TTask::ETaskContext context);
  // The shortest idle wait of the tasks (TTask::kNotDue for none).
  uint32_t GetIdleWait() const;

 private:
  static bool Contains(const std::vector<TTask*>& tasks, const TTask* task);
  static void Remove(std::vector<TTask*>& tasks, const TTask* task);
  void FinishPass();

  bool mRunning = false;
  std::vector<TTask*> mTasks;
  std::vector<TTask*> mPendingOrphans;
  std::vector<TTask*> mPendingDeletes;
};
