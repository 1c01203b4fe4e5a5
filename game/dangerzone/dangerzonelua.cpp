/*
 * Exposes the cheat check and the skip to scripts as globals bound to this window.
 */
#include "core/runcharge.h"
#include "game/dangerzone/dangerzone.h"
#include "script/boundglobals.h"

void RDangerZone::BindDangerZoneGlobals() {
  Globals().Bind("IsCheater", this, &RDangerZone::IsCheater);
  Globals().Bind("DoSkip", this, &RDangerZone::DoSkip);
  Globals().SetCharge("DoSkip", TRunCharge::kEnd);
}
