#include <lua5.1/lua.hpp>

#include "game/shell/efigsbox.h"
#include "game/shell/settings.h"
#include "script/luabind.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

namespace {

int DoNothing(lua_State*) {
  return 0;
}

}  // namespace

lua_State* TSettings::GetWindowScriptState() {
  const TWindowManager* manager = TWindowManager::GetInstance();
  const TWindowScriptBase* script = manager ? manager->GetScript() : nullptr;
  return script ? script->GetState() : nullptr;
}

void TSettings::BindGlobals(lua_State* L) {
  mScript = L;
  const auto bind = [this, L](const char* name, auto... binding) {
    hmLua::PushFunction(L, binding...);
    lua_pushvalue(L, -1);
    mGlobals.emplace_back(name, luaL_ref(L, LUA_REGISTRYINDEX));
    hmLua::SetGlobal(L, name);
  };
  bind("ToggleFullScreen", this, &TSettings::ToggleFullScreen);
  bind("ToggleSoundMute", this, &TSettings::ToggleSoundMute);
  bind("SetCurrentGameMode", this, &TSettings::SetCurrentGameMode);
  bind("GetCurrentGameMode", this, &TSettings::GetCurrentGameMode);
  bind("GetNumUsers", this, &TSettings::GetNumUsers);
  bind("CreateNewUser", this, &TSettings::CreateNewUser);
  bind("SetCurrentUser", this, &TSettings::SetCurrentUser);
  bind("ChangeCurrentUserName", this, &TSettings::ChangeCurrentUserName);
  bind("DeleteUser", this, &TSettings::DeleteUser);
  bind("IsNameInUse", this, &TSettings::IsNameInUse);
  bind("QuitToMainMenu", this, &TSettings::QuitToMainMenu);
  bind("InsideGame", this, &TSettings::InsideGame);
  bind("InitializeLanguage", mLanguage.get(), &EFIGSBox::InitializeLanguageFromSettings);
  bind("PauseGame", this, &TSettings::PauseGame);
  bind("IsGamePaused", this, &TSettings::IsGamePaused);
}

void TSettings::UnbindGlobals() {
  for (const auto& [name, reference] : mGlobals) {
    hmLua::GetGlobal(mScript, name);
    lua_rawgeti(mScript, LUA_REGISTRYINDEX, reference);
    const bool stillOurs = lua_rawequal(mScript, -1, -2);
    lua_pop(mScript, 2);
    if (stillOurs) {
      lua_pushcfunction(mScript, DoNothing);
      hmLua::SetGlobal(mScript, name);
    }
    luaL_unref(mScript, LUA_REGISTRYINDEX, reference);
  }
  mGlobals.clear();
}
