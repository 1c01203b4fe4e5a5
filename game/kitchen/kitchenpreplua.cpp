#include "game/kitchen/kitchenprep.h"
#include "script/boundglobals.h"
#include "toolkit/util/util.h"

void RKitchenPrep::BindGlobals() {
  mGlobals = RUtil::ScreenScriptGlobals();
  mGlobals->Bind("CanContinue", this, &RKitchenPrep::CanContinue);
  mGlobals->Bind("FullMenuChosen", this, &RKitchenPrep::FullMenuChosen);
  mGlobals->Bind("IsValidButton", this, &RKitchenPrep::IsValidButton);
  mGlobals->Bind("HandleButtonPress", this, &RKitchenPrep::HandleButtonPress);
  mGlobals->Bind("DeleteLevel", this, &RKitchenPrep::DeleteLevel);
}
