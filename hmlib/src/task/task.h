#pragma once

#include "core/classid.h"

// Work run by a task list (TTaskList): each pass asks every task whether it is Ready and, when it is,
// runs one step with DoTask.
class TTask {
  HM_ROOT_CLASS(TTask)

 public:
  // The kind of pass.
  enum ETaskContext {
    kIdleContext = 0,  // the idle tick of the event loop, and the top modal window's pass on every tick
    kDrawContext = 1,  // just before a frame is drawn
  };

  virtual ~TTask() = default;

  virtual bool Ready(ETaskContext context) { return true; }
  // One step of work; false means the task is finished and the list deletes it.
  virtual bool DoTask() = 0;
};
