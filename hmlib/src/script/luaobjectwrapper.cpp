#include "script/luaobjectwrapper.h"

namespace {
// The registry key under which a state records its main thread; its address is unique.
const char kMainThreadKey = 0;
}  // namespace

lua_State* TLuaObjectWrapper::MainThread(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kMainThreadKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
  auto* main = static_cast<lua_State*>(lua_touserdata(L, -1));
  lua_pop(L, 1);
  if (main) return main;
  // First use on this state: a main thread records itself. A thread of a state that never did
  // answers for itself.
  if (lua_pushthread(L)) {
    lua_pop(L, 1);
    lua_pushlightuserdata(L, const_cast<char*>(&kMainThreadKey));
    lua_pushlightuserdata(L, L);
    lua_rawset(L, LUA_REGISTRYINDEX);
  } else {
    lua_pop(L, 1);
  }
  return L;
}

TLuaObjectWrapper::TLuaObjectWrapper(lua_State* L) : mState(MainThread(L)) {
  lua_pushlightuserdata(L, this);
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

TLuaObjectWrapper::TLuaObjectWrapper(TStackSlot slot)
    : mState(slot.thread),
      mSlot(slot.index < 0 && slot.index > LUA_REGISTRYINDEX ? lua_gettop(slot.thread) + slot.index + 1
                                                             : slot.index) {}

TLuaObjectWrapper::~TLuaObjectWrapper() {
  if (mSlot) return;
  lua_pushlightuserdata(mState, this);
  lua_pushnil(mState);
  lua_rawset(mState, LUA_REGISTRYINDEX);
}

void TLuaObjectWrapper::Push(lua_State* L) const {
  if (!mSlot) {
    lua_pushlightuserdata(L, const_cast<TLuaObjectWrapper*>(this));
    lua_rawget(L, LUA_REGISTRYINDEX);
  } else if (L == mState) {
    lua_pushvalue(L, mSlot);
  } else {
    lua_pushvalue(mState, mSlot);
    lua_xmove(mState, L, 1);
  }
}

TLuaThread::TLuaThread(lua_State* L) : mThread(lua_newthread(L)), mAnchor(L) {}
