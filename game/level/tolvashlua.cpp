/*
 * Offers three of the level window's methods to Lua scripts as globals. The window owns the
 * binding object and drops it in its destructor before the level is deleted.
 */
#include "core/runcharge.h"
#include "game/level/tolvash.h"
#include "script/boundglobals.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

void RTolvash::BindGlobals() {
  const TWindowManager* manager = TWindowManager::GetInstance();
  const TWindowScriptBase* script = manager ? manager->GetScript() : nullptr;
  mGlobals = std::make_unique<TBoundGlobals>(script ? script->GetState() : nullptr);
  mGlobals->Bind("ResetCursorAndPowerups", this, &RTolvash::ResetCursorAndPowerups);
  mGlobals->Bind("IsCheater", this, &RTolvash::IsCheater);
  mGlobals->Bind("DoSkip", this, &RTolvash::DoSkip);
  mGlobals->SetCharge("DoSkip", TRunCharge::kEnd);
}
