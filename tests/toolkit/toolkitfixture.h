#pragma once

#include <string>

#include "support/glwidgetfixture.h"
#include "support/widgetfixture.h"
#include "toolkit/window/windowtypes.h"

// The widget tests' fixture (windows built from Lua descriptions into "panel" inside the modal window
// "dialog") with the toolkit's window types, and the dialog's tasks run on the hand-driven clock.
template <class Base>
class ToolkitWindows : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    RegisterToolkitWindowTypes(this->Manager());
  }
  // Draws a frame as the window manager does on a tick; true when drawing it asked for another.
  bool FrameAsksForAnother() {
    this->mTime.Advance(100);
    this->Manager()->InvalidateScreen();
    this->Manager()->DrawStack();
    return this->Manager()->IsInvalid();
  }
  // Advances the time in steps of 16 ms, running the top modal window's tasks after each step.
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) {
      this->mTime.Advance(16);
      this->Manager()->GetTopModalWindow()->DoModalProcess(TTask::kIdleContext);
    }
  }
};

using ToolkitFixture = ToolkitWindows<WidgetFixture>;
using GLToolkitFixture = ToolkitWindows<GLWidgetFixture>;
