#pragma once

#include <lua5.1/lua.hpp>

// Keeps one Lua value alive between calls: the value sits in the Lua registry under the handle's own
// address, so the handle must never be copied or moved while it lives. Every thread of one Lua state
// shares the registry, and the handle works on the state's main thread, so a handle made on a
// coroutine stays valid after that coroutine is gone.
//
// A view (made by a subclass) refers to a stack slot instead, for the length of a bound call: it makes
// no registry entry and is valid while the slot holds the value.
class TLuaObjectWrapper {
 public:
  // Takes the value at the top of L's stack into the registry and pops it.
  explicit TLuaObjectWrapper(lua_State* L);
  // Clears the registry entry: the value becomes collectable.
  virtual ~TLuaObjectWrapper();
  TLuaObjectWrapper(const TLuaObjectWrapper&) = delete;
  TLuaObjectWrapper& operator=(const TLuaObjectWrapper&) = delete;

  // Pushes the value on GetState().
  void Push() const { Push(mState); }
  // Pushes the value on L, which must be a thread of the same Lua state.
  void Push(lua_State* L) const;
  // The thread to push on: the main thread of the Lua state for a handle, the slot's thread for a view.
  lua_State* GetState() const { return mState; }
  bool IsView() const { return mSlot != 0; }

  // The main thread of L's Lua state.
  static lua_State* MainThread(lua_State* L);

 protected:
  struct TStackSlot {
    lua_State* thread;
    int index;
  };
  explicit TLuaObjectWrapper(TStackSlot slot);
  // A view's absolute stack index on GetState(); 0 for a handle.
  int GetSlot() const { return mSlot; }

 private:
  lua_State* mState;
  int mSlot = 0;  // a view's absolute stack index on mState; 0 for a handle
};

// A handle on a Lua function (a button's command, a command handed to the window script).
class TLuaFunction : public TLuaObjectWrapper {
 public:
  explicit TLuaFunction(lua_State* L) : TLuaObjectWrapper(L) {}
};

// A new coroutine thread of a Lua state, kept alive while this object lives.
class TLuaThread {
 public:
  // Makes the thread in L's Lua state; it shares that state's globals.
  explicit TLuaThread(lua_State* L);
  // Releases the thread, which Lua then collects.
  virtual ~TLuaThread() = default;
  TLuaThread(const TLuaThread&) = delete;
  TLuaThread& operator=(const TLuaThread&) = delete;

  lua_State* GetThread() const { return mThread; }

 private:
  lua_State* mThread;
  TLuaObjectWrapper mAnchor;  // takes the thread that making mThread left on the stack
};
