/*
 * Binds the Lua name LoadRecipes to this level's method in the window manager's script state,
 * passing a null state when there is none.
 */
#include "game/level/level.h"
#include "script/boundglobals.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

void RLevel::BindGlobals() {
  const TWindowManager* manager = TWindowManager::GetInstance();
  const TWindowScriptBase* script = manager ? manager->GetScript() : nullptr;
  mGlobals = std::make_unique<TBoundGlobals>(script ? script->GetState() : nullptr);
  mGlobals->Bind("LoadRecipes", this, &RLevel::LoadRecipes);
}
