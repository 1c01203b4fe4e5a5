/*
 * Binds SetCurrentLevel for the screen script; the method is static, so no window is passed.
 */
#include "game/kitchen/kitchenchoice.h"
#include "script/boundglobals.h"
#include "toolkit/util/util.h"

void RKitchenChoice::BindGlobals() {
  mGlobals = RUtil::ScreenScriptGlobals();
  mGlobals->Bind("SetCurrentLevel", &RKitchenChoice::SetCurrentLevel);
}
