#pragma once

#include <cstdint>

#include "core/str.h"
#include "task/animtask.h"
#include "window/modalwindow.h"

class RScreenInvalidator;

// The full-screen window of one screen transition, drawn above every modal window while it runs (as an
// overlay window of the window manager, never pushed on the modal stack). Its times run on its own
// clock and advance only while it is drawn; its subclass's Draw marks it done when it is over. While it
// exists the screen is redrawn every 16 ms, so its frames keep coming.
class ROverlay : public TModalWindow {
 public:
  // The game's screen size.
  static constexpr uint32_t kWidth = 800;
  static constexpr uint32_t kHeight = 600;

  // The type of a transition that no message asks for (a cut).
  static constexpr int kNoMessage = 0;

  // The message type that asked for the transition and the Lua text to run when it is over.
  ROverlay(int type, const str& luaString);
  ~ROverlay() override;

  // Updates the times: the first drawn frame counts 0. Subclasses call it first and draw nothing else
  // through it.
  void Draw() override;

  // The running time as a fraction of the duration, at most 1; 1 for a transition of no duration.
  float GetProgress() const;
  bool IsDone() const { return mDone; }
  int GetType() const { return mType; }
  const str& GetLuaString() const { return mLuaString; }
  uint32_t GetRunningTime() const { return mRunningTime; }

 protected:
  uint32_t mTickTime = 0;
  uint32_t mFrameTime = 0;
  uint32_t mRunningTime = 0;
  int32_t mDuration = 500;  // ms
  bool mDone = false;

 private:
  int mType;
  str mLuaString;
  RScreenInvalidator* mInvalidator;  // owned by the platform's main task list
};

// Asks the window manager for a redraw every 16 ms of platform time.
class RScreenInvalidator : public TAnimTask {
 public:
  RScreenInvalidator();
  bool Animate() override;
};
