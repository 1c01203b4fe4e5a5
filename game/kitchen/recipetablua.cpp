/*
 * Gives Lua the two paging functions; mGlobals belongs to the tab they are bound to.
 */
#include "game/kitchen/recipetab.h"
#include "script/boundglobals.h"
#include "toolkit/util/util.h"

void RRecipeTab::BindGlobals() {
  mGlobals = RUtil::ScreenScriptGlobals();
  mGlobals->Bind("RecipesUp", this, &RRecipeTab::PageUp);
  mGlobals->Bind("RecipesDown", this, &RRecipeTab::PageDown);
}
