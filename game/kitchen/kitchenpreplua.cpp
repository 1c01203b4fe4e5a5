/*
 * Publishes the kitchen preparation's questions and actions to its screen script, each bound to
 * this window, so a call acts on the screen that holds mGlobals.
 */
#include "core/runcharge.h"
#include "game/kitchen/kitchenprep.h"
#include "script/boundglobals.h"
#include "toolkit/util/util.h"

void RKitchenPrep::BindGlobals() {
  mGlobals = RUtil::ScreenScriptGlobals();
  mGlobals->Bind("CanContinue", this, &RKitchenPrep::CanContinue);
  mGlobals->Bind("FullMenuChosen", this, &RKitchenPrep::FullMenuChosen);
  mGlobals->Bind("IsValidButton", this, &RKitchenPrep::IsValidButton);
  mGlobals->Bind("HandleButtonPress", this, &RKitchenPrep::HandleButtonPress);
  // This is the screen's own DeleteLevel, which may refund the tutorial's dish before RTolvash
  // drops the level.
  mGlobals->Bind("DeleteLevel", this, &RKitchenPrep::DeleteLevel);
  // What may write the player's state through to the disk.
  for (const char* name : {"HandleButtonPress", "DeleteLevel"}) mGlobals->SetCharge(name, TRunCharge::kDisk);
}
