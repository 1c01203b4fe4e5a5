#include "task/tasklist.h"

#include <algorithm>

TTaskList::~TTaskList() {
  DestroyAll();
}

bool TTaskList::Contains(const std::vector<TTask*>& tasks, const TTask* task) {
  return std::find(tasks.begin(), tasks.end(), task) != tasks.end();
}

void TTaskList::Remove(std::vector<TTask*>& tasks, const TTask* task) {
  tasks.erase(std::remove(tasks.begin(), tasks.end(), task), tasks.end());
}

void TTaskList::AdoptTask(TTask* task) {
  if (Contains(mTasks, task)) {
    // Owning it twice would delete it twice.
    Remove(mPendingOrphans, task);
    Remove(mPendingDeletes, task);
    return;
  }
  mTasks.push_back(task);
}

bool TTaskList::OrphanTask(TTask* task) {
  if (!Contains(mTasks, task)) return false;
  // The caller owns it again, so a pending delete must not reach it.
  Remove(mPendingDeletes, task);
  if (mRunning) {
    if (!Contains(mPendingOrphans, task)) mPendingOrphans.push_back(task);
  } else {
    Remove(mTasks, task);
  }
  return true;
}

void TTaskList::DestroyAll() {
  if (mRunning) {
    // Tasks already orphaned in this pass belong to their callers again: they are not deleted.
    for (TTask* task : mTasks) {
      if (Contains(mPendingOrphans, task)) continue;
      mPendingOrphans.push_back(task);
      mPendingDeletes.push_back(task);
    }
    return;
  }
  // Outside a pass nothing is pending. Take the tasks out first: a destructor may reach the list.
  std::vector<TTask*> doomed;
  doomed.swap(mTasks);
  for (TTask* task : doomed) delete task;
}

void TTaskList::DoAll(TTask::ETaskContext context) {
  mRunning = true;
  // An index walk: tasks adopted during the pass are appended and visited too.
  for (size_t i = 0; i < mTasks.size();) {
    TTask* task = mTasks[i];
    if ((!mPendingOrphans.empty() && Contains(mPendingOrphans, task)) || !task->Ready(context) ||
        task->DoTask()) {
      ++i;
      continue;
    }
    mTasks.erase(mTasks.begin() + i);
    Remove(mPendingOrphans, task);
    Remove(mPendingDeletes, task);
    delete task;
  }
  mRunning = false;
  FinishPass();
}

uint32_t TTaskList::GetIdleWait() const {
  uint32_t wait = TTask::kNotDue;
  for (const TTask* task : mTasks) {
    if (!Contains(mPendingOrphans, task)) wait = std::min(wait, task->GetIdleWait());
  }
  return wait;
}

void TTaskList::FinishPass() {
  std::vector<TTask*> orphans;
  std::vector<TTask*> deletes;
  orphans.swap(mPendingOrphans);
  deletes.swap(mPendingDeletes);
  for (TTask* task : orphans) Remove(mTasks, task);
  for (TTask* task : deletes) delete task;
}
