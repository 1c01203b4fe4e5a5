#pragma once

#include "core/str.h"
#include "toolkit/transition/overlay.h"

// A transition with nothing to see: it draws nothing, so the screens below stay on the window as they
// are, and it is done once it has been drawn. Its Lua text then runs on a pass of its own, as every
// transition's does, while the frame before it stays up until the next screen draws.
class RCut : public ROverlay {
 public:
  explicit RCut(const str& luaString);
  void Draw() override;
};
