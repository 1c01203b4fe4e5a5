/*
 * Gives scripts three commands for the match-three board: Shuffle, ShuffleToSolveable and GetHint.
 * Each global is bound to a method here that passes the call on to mBoard and does nothing while
 * there is no board.
 */
#include "core/runcharge.h"
#include "game/dangerzone/match3.h"
#include "script/boundglobals.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

void RMatch3::BindGlobals() {
  const TWindowManager* manager = TWindowManager::GetInstance();
  // Without a window manager or its script the globals are still made, on a null state, so the
  // Bind calls below have an object to work on.
  const TWindowScriptBase* script = manager ? manager->GetScript() : nullptr;
  mGlobals = std::make_unique<TBoundGlobals>(script ? script->GetState() : nullptr);
  mGlobals->Bind("Shuffle", this, &RMatch3::LuaShuffle);
  mGlobals->Bind("ShuffleToSolveable", this, &RMatch3::LuaShuffleToSolveable);
  mGlobals->Bind("GetHint", this, &RMatch3::LuaGetHint);
  // Each moves or marks the board's pieces at once.
  for (const char* name : {"Shuffle", "ShuffleToSolveable", "GetHint"})
    mGlobals->SetCharge(name, TRunCharge::kUpdate);
}

void RMatch3::LuaShuffle() {
  if (mBoard) mBoard->Shuffle();
}

void RMatch3::LuaShuffleToSolveable() {
  if (mBoard) mBoard->ShuffleToSolveable();
}

void RMatch3::LuaGetHint() {
  if (mBoard) mBoard->GetHint();
}
