/*
 * Makes a new playing field the default focus of the modal window on top, and turns Escape into a
 * pause request to the screen script.
 */
#include "toolkit/window/game.h"

#include "window/modalwindow.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

namespace {

constexpr char kEscape = 27;

}  // namespace

TWindow* RGameDynamicCreate() {
  return new RGame;
}

RGame::RGame() {
  TWindowManager* manager = TWindowManager::GetInstance();
  if (TModalWindow* top = manager ? manager->GetTopModalWindow() : nullptr) top->SetDefaultFocus(this);
}

bool RGame::OnKeyDown(char key, unsigned) {
  if (key != kEscape) return false;
  TWindowManager* manager = TWindowManager::GetInstance();
  // Escape counts as taken even when there is no script to run.
  if (TWindowScriptBase* script = manager ? manager->GetScript() : nullptr)
    script->DoLuaString("DoModal( 'scripts/pause.lua' );");
  return true;
}
