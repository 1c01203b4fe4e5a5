#pragma once

#include <cstdint>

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

  // The idle wait of a task that has no time of its own: an event or another task's work makes it due.
  static constexpr uint32_t kNotDue = 0xFFFFFFFF;

  virtual ~TTask() = default;

  virtual bool Ready(ETaskContext context) { return true; }
  // Milliseconds until the task next needs an idle pass, so that the event loop may sleep until then:
  // 0 for the next pass (a task that looks at something on every pass), or kNotDue.
  virtual uint32_t GetIdleWait() const { return 0; }
  // One step of work; false means the task is finished and the list deletes it.
  virtual bool DoTask() = 0;
};
