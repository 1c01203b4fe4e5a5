#pragma once

#include <lua5.1/lua.hpp>

#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/str.h"
#include "script/luaboundary.h"
#include "script/luatable.h"
#include "script/luavalue.h"
#include "script/runbudget.h"
#include "script/runwatch.h"

// Binding engine code to Lua. A bound global is a C closure whose one upvalue is a full userdata
// holding the function pointer, or the object and member-function pointer; a dispatcher made for the
// signature converts the arguments by position (the first argument is stack index 1) with hmLua::Get
// and the result with hmLua::Push:
//
//   hmLua::RegisterGlobal(L, "GetTimer", &TPlatform::Timer);
//   hmLua::RegisterGlobal(L, "SetLabel", this, &TWindowScript::SetLabel);
//
// A function taking only the lua_State* (as int f(lua_State*)) reads the stack itself and returns its
// own result count; it may yield. Missing arguments read as nil.
//
// Arguments live for the call only: a str borrows the Lua string's text (a callee that keeps a copy
// gets its own), and a TLuaTable* is a view on the argument's stack slot (a callee that keeps the table
// keeps its NewHandle()). Text longer than kMaxText is refused, and what a call takes, or gives back as its
// result, is charged to the run (TRunBudget::ChargeText), so that no loop of calls works long on the text
// a script and the engine hand each other. Lua errors
// are C++ exceptions in the Lua build we link, so one raised inside a call unwinds through these holders and
// their destructors run; a std::exception the call throws fails it as a Lua error at the script's line
// (luaboundary.h).
//
// The call is the engine's work, not the script's (TWorkMark): a slow or busy machine spends longer in
// it without the script's run coming nearer its end. What it asks for is charged instead (TRunCharge):
// every call TRunCharge::kCall, or what SetCharge gave its function, and a run that has asked for more
// than its share is stopped as its next call starts.
//
// A bound function can be revoked (Revoke): from then on it does nothing and answers nothing, wherever
// a script kept it. An object that goes before the script revokes its functions (TBoundGlobals).
namespace hmLua {

// Makes the function at the index (one that PushFunction made) do nothing from now on; other values
// are left alone.
void Revoke(lua_State* L, int index);

// Sets what each call of the bound function that the global holds charges the run (TRunCharge): for
// one that waits on a device, say. Other values are left alone.
void SetCharge(lua_State* L, const char* global, int64_t charge);

// Makes the bound function that the global holds refuse a string argument holding a NUL, with an argument
// error, as it refuses one too long: for one that keeps or runs its text, which the engine's text (ended
// by a NUL) would otherwise cut short there without a word. Other values are left alone.
void RefuseTextsWithNul(lua_State* L, const char* global);

namespace detail {

// The upvalue of a bound function: whether it was revoked and what a call charges, then what it calls.
struct TBindingState {
  bool revoked = false;
  bool refusesNul = false;
  int64_t charge = TRunCharge::kCall;
};
template <class F>
struct TBinding {
  TBindingState state;
  F callable;
};

// Marks the userdata at the top of the stack as a binding, so that Revoke knows it.
void MarkBinding(lua_State* L);

// Raises the argument error for the first of the call's string arguments that holds a NUL.
void RefuseNul(lua_State* L);

// What a call of the binding does before its arguments are taken: nothing once it is revoked (false);
// otherwise it is charged, and its texts checked.
inline bool Enter(lua_State* L, const TBindingState& state) {
  if (state.revoked) return false;
  TRunBudget::ChargeCall(L, state.charge);
  if (state.refusesNul) RefuseNul(L);
  return true;
}

// How a bound call holds one argument: the converted value.
template <class T>
class TArgument {
 public:
  TArgument(lua_State* L, int index) : mValue(hmLua::Get<T>(L, index)) {}
  TArgument(const TArgument&) = delete;
  TArgument& operator=(const TArgument&) = delete;
  T& Get() { return mValue; }

 private:
  T mValue;
};

// The text of a string or number, borrowed from Lua; "" for anything else.
template <>
class TArgument<str> {
 public:
  TArgument(lua_State* L, int index) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);  // null unless a string or number
    if (text) mValue = str::Borrow(&mBody, text, uint32_t(TakeText(L, index, length)));
  }
  TArgument(const TArgument&) = delete;
  TArgument& operator=(const TArgument&) = delete;
  const str& Get() { return mValue; }

 private:
  str::TStringData mBody;
  str mValue;
};

template <>
class TArgument<TLuaTable*> {
 public:
  TArgument(lua_State* L, int index) : mView(L, index) {}
  TLuaTable* Get() { return &mView; }

 private:
  TLuaTable mView;
};

template <class T>
using Arg = std::decay_t<T>;

template <class... A>
constexpr bool kIsRaw = std::is_same_v<std::tuple<A...>, std::tuple<lua_State*>>;

template <class... A>
void CheckArguments() {
  static_assert(((!std::is_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>)&&...),
                "bound functions take arguments by value or const reference");
}

// Where a holder reads its argument from.
struct TSlot {
  lua_State* L;
  int index;
};

template <class T>
class THeld : public TArgument<T> {
 public:
  THeld(TSlot slot) : TArgument<T>(slot.L, slot.index) {}  // NOLINT: tuple builds it from a slot
};

// Converts the arguments, makes the call and pushes the result; returns the Lua result count.
template <class R, class... A, class Call, size_t... I>
int Dispatch(lua_State* L, Call call, std::index_sequence<I...>) {
  if constexpr (kIsRaw<A...>) {
    static_assert(std::is_same_v<R, int>, "a function taking the lua_State* returns its result count");
    return call(L);
  } else {
    CheckArguments<A...>();
    // Built in place: the holders are never copied or moved.
    std::tuple<THeld<Arg<A>>...> arguments(TSlot{L, int(I) + 1}...);
    if constexpr (std::is_void_v<R>) {
      call(std::get<I>(arguments).Get()...);
      return 0;
    } else {
      hmLua::Push<std::decay_t<R>>(L, call(std::get<I>(arguments).Get()...));
      return 1;
    }
  }
}

template <class F>
const TBinding<F>& Upvalue(lua_State* L) {
  return *static_cast<const TBinding<F>*>(lua_touserdata(L, lua_upvalueindex(1)));
}

template <class R, class... A>
int CallFunction(lua_State* L) {
  const TBinding<R (*)(A...)>& binding = Upvalue<R (*)(A...)>(L);
  if (!Enter(L, binding.state)) return 0;
  TWorkMark engine(true);
  return Dispatch<R, A...>(L, binding.callable, std::index_sequence_for<A...>());
}

template <class C, class M>
struct TMember {
  C* object;
  M method;
};

template <class C, class M, class R, class... A>
int CallMember(lua_State* L) {
  const TBinding<TMember<C, M>>& binding = Upvalue<TMember<C, M>>(L);
  if (!Enter(L, binding.state)) return 0;
  TWorkMark engine(true);
  const TMember<C, M>& member = binding.callable;
  return Dispatch<R, A...>(
      L,
      [&member](auto&&... arguments) -> R {
        return (member.object->*member.method)(std::forward<decltype(arguments)>(arguments)...);
      },
      std::index_sequence_for<A...>());
}

template <class F>
void PushClosure(lua_State* L, TCFunction dispatcher, const F& callable) {
  using B = TBinding<F>;
  static_assert(std::is_trivially_copyable_v<B> && std::is_trivially_destructible_v<B>,
                "the upvalue is plain memory that Lua frees without a finaliser");
  static_assert(std::is_standard_layout_v<B>, "Revoke reaches the state as the binding's first member");
  new (lua_newuserdata(L, sizeof(B))) B{TBindingState{}, callable};
  MarkBinding(L);
  PushCFunction(L, dispatcher, 1);
}

}  // namespace detail

// Pushes a Lua function that calls the free (or static member) function.
template <class R, class... A>
void PushFunction(lua_State* L, R (*function)(A...)) {
  detail::PushClosure(L, CFunction<&detail::CallFunction<R, A...>>(), function);
}

// Pushes a Lua function that calls the member function on the object, which must outlive it.
template <class C, class R, class... A>
void PushFunction(lua_State* L, C* object, R (C::*method)(A...)) {
  using M = R (C::*)(A...);
  detail::PushClosure(L, CFunction<&detail::CallMember<C, M, R, A...>>(),
                      detail::TMember<C, M>{object, method});
}

template <class C, class R, class... A>
void PushFunction(lua_State* L, const C* object, R (C::*method)(A...) const) {
  using M = R (C::*)(A...) const;
  detail::PushClosure(L, CFunction<&detail::CallMember<const C, M, R, A...>>(),
                      detail::TMember<const C, M>{object, method});
}

// Sets the Lua global of that name to the function (see PushFunction).
template <class... Binding>
void RegisterGlobal(lua_State* L, const char* name, Binding... binding) {
  PushFunction(L, binding...);
  SetGlobal(L, name);
}

}  // namespace hmLua
