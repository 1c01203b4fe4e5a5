#pragma once

#include "datacheck.h"

// The screens that open over a level give an armed power-up back and put the shaker or blender cursor
// away: "scripts/pause.lua" and "scripts/endlevel.lua" call ResetCursorAndPowerups.
class TScreenScriptCheck : public TCheck {
 public:
  void Run(TDataCheck& data) override;
};
