#pragma once

#include <lua5.1/lua.hpp>

#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

#include "script/luavalue.h"

class TScript;

// Binding engine code to Lua. A bound global is a C closure whose one upvalue is a full userdata
// holding the function pointer, or the object and member-function pointer; a dispatcher made for the
// signature converts the arguments by position (the first argument is stack index 1) with hmLua::Get
// and the result with hmLua::Push:
//
//   hmLua::RegisterGlobal(L, "GetTimer", &TPlatform::Timer);
//   hmLua::RegisterGlobal(L, "SetLabel", this, &TWindowScript::SetLabel);
//
// A function taking only the lua_State* (as int f(lua_State*)) reads the stack itself and returns its
// own result count; it may yield. A free one is pushed as the plain C function it already is. Missing
// arguments read as nil. TLuaTable* arguments stay valid for the whole call and are deleted at the script's
// next run (TLuaTable::DeferDelete).
namespace hmLua {

namespace detail {

// Keeps deferred table handles alive while a call that received some is running.
class TBoundCallScope {
 public:
  explicit TBoundCallScope(lua_State* L);
  ~TBoundCallScope();
  TBoundCallScope(const TBoundCallScope&) = delete;
  TBoundCallScope& operator=(const TBoundCallScope&) = delete;

 private:
  TScript* mOwner;
};

struct TNoScope {
  explicit TNoScope(lua_State*) {}
};

template <class T>
using Arg = std::decay_t<T>;

template <class... A>
constexpr bool kTakesTables = (std::is_same_v<Arg<A>, TLuaTable*> || ...);

template <class... A>
constexpr bool kIsRaw = std::is_same_v<std::tuple<A...>, std::tuple<lua_State*>>;

template <class... A>
void CheckArguments() {
  static_assert(((!std::is_reference_v<A> || std::is_const_v<std::remove_reference_t<A>>)&&...),
                "bound functions take arguments by value or const reference");
}

template <class... A, size_t... I>
std::tuple<Arg<A>...> GetArguments([[maybe_unused]] lua_State* L, std::index_sequence<I...>) {
  // Braced initialisation converts the arguments in order.
  return std::tuple<Arg<A>...>{hmLua::Get<Arg<A>>(L, int(I) + 1)...};
}

// Converts the arguments, makes the call and pushes the result; returns the Lua result count.
template <class R, class... A, class Call>
int Dispatch(lua_State* L, Call call) {
  if constexpr (kIsRaw<A...>) {
    static_assert(std::is_same_v<R, int>, "a function taking the lua_State* returns its result count");
    return call(L);
  } else {
    CheckArguments<A...>();
    std::conditional_t<kTakesTables<A...>, TBoundCallScope, TNoScope> scope(L);
    std::tuple<Arg<A>...> arguments = GetArguments<A...>(L, std::index_sequence_for<A...>());
    if constexpr (std::is_void_v<R>) {
      std::apply(call, std::move(arguments));
      return 0;
    } else {
      hmLua::Push<std::decay_t<R>>(L, std::apply(call, std::move(arguments)));
      return 1;
    }
  }
}

template <class F>
F& Upvalue(lua_State* L) {
  return *static_cast<F*>(lua_touserdata(L, lua_upvalueindex(1)));
}

template <class R, class... A>
int CallFunction(lua_State* L) {
  R (*function)(A...) = Upvalue<R (*)(A...)>(L);
  return Dispatch<R, A...>(L, function);
}

template <class C, class M>
struct TMember {
  C* object;
  M method;
};

template <class C, class M, class R, class... A>
int CallMember(lua_State* L) {
  const TMember<C, M>& member = Upvalue<TMember<C, M>>(L);
  return Dispatch<R, A...>(L, [&member](auto&&... arguments) -> R {
    return (member.object->*member.method)(std::forward<decltype(arguments)>(arguments)...);
  });
}

template <class F>
void PushClosure(lua_State* L, lua_CFunction dispatcher, const F& callable) {
  static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                "the upvalue is plain memory that Lua frees without a finaliser");
  new (lua_newuserdata(L, sizeof(F))) F(callable);
  lua_pushcclosure(L, dispatcher, 1);
}

}  // namespace detail

// Pushes a Lua function that calls the free (or static member) function.
template <class R, class... A>
void PushFunction(lua_State* L, R (*function)(A...)) {
  if constexpr (detail::kIsRaw<A...>) {
    static_assert(std::is_same_v<R, int>, "a function taking the lua_State* returns its result count");
    lua_pushcfunction(L, function);  // already a Lua C function
  } else {
    detail::PushClosure(L, &detail::CallFunction<R, A...>, function);
  }
}

// Pushes a Lua function that calls the member function on the object, which must outlive it.
template <class C, class R, class... A>
void PushFunction(lua_State* L, C* object, R (C::*method)(A...)) {
  using M = R (C::*)(A...);
  detail::PushClosure(L, &detail::CallMember<C, M, R, A...>, detail::TMember<C, M>{object, method});
}

template <class C, class R, class... A>
void PushFunction(lua_State* L, const C* object, R (C::*method)(A...) const) {
  using M = R (C::*)(A...) const;
  detail::PushClosure(L, &detail::CallMember<const C, M, R, A...>,
                      detail::TMember<const C, M>{object, method});
}

// Sets the Lua global of that name to the function (see PushFunction).
template <class... Binding>
void RegisterGlobal(lua_State* L, const char* name, Binding... binding) {
  PushFunction(L, binding...);
  lua_setglobal(L, name);
}

}  // namespace hmLua
