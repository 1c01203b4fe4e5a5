// The Lua side of animated sprites: the functions a sprite's script state gets, the running of its
// chunks and coroutines, and the waits.
#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/debug.h"
#include "platform/platform.h"
#include "script/luabind.h"
#include "script/luachunk.h"
#include "script/luavalue.h"
#include "script/script.h"
#include "sprite/animatedsprite.h"
#include "sprite/animationscript.h"
#include "task/task.h"

namespace {

// Lua numbers are clamped to the unsigned range before they are truncated.
uint32_t ToRandomBound(double value) {
  if (!(value > 0)) return 0;
  return value >= 4294967295.0 ? 4294967295u : uint32_t(value);
}

double LuaRandom(double min, double max) {
  return TAnimatedSprite::Random(ToRandomBound(min), ToRandomBound(max));
}

// Holds a sprite until the task list that runs it comes by, then lets it go.
class TDeferredRelease : public TTask {
 public:
  explicit TDeferredRelease(std::shared_ptr<TSprite> sprite) : mSprite(std::move(sprite)) {}
  bool DoTask() override { return false; }

 private:
  std::shared_ptr<TSprite> mSprite;
};

}  // namespace

bool TAnimatedSprite::RunAnimationLibrary(TScript& script) {
  lua_State* L = script.GetState();
  const int top = lua_gettop(L);
  bool ran = false;
  if (hmLua::LoadText(L, kAnimationScript, kAnimationScriptLength, "=ganimationscript") == 0) {
    ran = script.RunFunction(0, 0) == 0;
  } else {
    WriteDbg("Lua error: %s", lua_tostring(L, -1));
  }
  lua_settop(L, top);
  return ran;
}

void TAnimatedSprite::RegisterLuaGlobals(TScript& script) {
  lua_State* L = script.GetState();
  const TAnimatedSprite* self = this;
  const TAnimatedSpriteData* record = &mData;
  hmLua::RegisterGlobal(L, "SetCurrentFrame", this, &TAnimatedSprite::SetCurrentFrame);
  hmLua::RegisterGlobal(L, "WaitLuaNextFrame", this, &TAnimatedSprite::WaitLuaNextFrame);
  hmLua::RegisterGlobal(L, "Die", this, &TAnimatedSprite::Die);
  hmLua::RegisterGlobal(L, "Pause", this, &TAnimatedSprite::Pause);
  hmLua::RegisterGlobal(L, "IsPlaying", self, &TAnimatedSprite::IsPlaying);
  hmLua::RegisterGlobal(L, "Load", this, &TAnimatedSprite::Init);
  hmLua::RegisterGlobal(L, "GetScript", record, &TAnimatedSpriteData::GetScriptString);
  hmLua::RegisterGlobal(L, "SetAlpha", this, &TAnimatedSprite::SetAlpha);
  hmLua::RegisterGlobal(L, "SetLayer", static_cast<TSprite*>(this), &TSprite::SetLayer);
  hmLua::RegisterGlobal(L, "RemoveSprite", this, &TAnimatedSprite::RemoveSpriteFromScript);
  hmLua::RegisterGlobal(L, "Random", &LuaRandom);
}

void TAnimatedSprite::StartThreadFunction(TScript& thread, const str& functionName) {
  lua_State* L = thread.GetState();
  hmLua::GetGlobal(L, functionName.c_str());
  // A still picture has no frame script, and nothing to play.
  if (lua_isnil(L, -1) && mData.GetScriptString().empty()) {
    lua_pop(L, 1);
    return;
  }
  thread.StartCoroutine(0);
}

int TAnimatedSprite::WaitLuaNextFrame(lua_State* L) {
  TScript* thread = mData.mThread.get();
  if (!thread || mData.IsRetiredCoroutine(L)) return 0;
  if (lua_gettop(L) == 1) {
    const int delay = hmLua::ToInt(hmLua::ToNumber(L, 1));
    thread->SetDelay(uint32_t(std::max(delay, 0)), true, true, false);
  } else {
    thread->Pause();
  }
  // Only the playing coroutine yields; a chunk the host runs (the frame script's top level) goes on.
  if (L != thread->GetCoroutine()) return 0;
  return lua_yield(L, 0);
}

void TAnimatedSprite::RemoveSpriteFromScript() {
  std::shared_ptr<TSprite> self = shared_from_this();
  RemoveSprite();
  // Going now would free the sprite under the Lua code that is calling it.
  if (self.use_count() == 1) {
    if (TPlatform* platform = TPlatform::GetInstance())
      platform->AdoptTask(new TDeferredRelease(std::move(self)));
  }
}
