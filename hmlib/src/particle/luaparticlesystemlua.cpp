// The Lua side of particle systems: the engine's functions in the system's state, member handles, the
// compiler that turns expression values into instructions, and the calls into the script.
#include <lua5.1/lua.hpp>

#include <cstring>
#include <utility>

#include "core/debug.h"
#include "core/random.h"
#include "particle/luaparticlesystem.h"
#include "particle/particlefunction.h"
#include "particle/particlelibrary.h"
#include "particle/particleoperations.h"
#include "script/luabind.h"
#include "script/luaboundary.h"
#include "script/luachunk.h"
#include "script/luaguard.h"
#include "script/luavalue.h"
#include "script/runwatch.h"
#include "script/script.h"
#include "script/scripterror.h"

namespace {

// The registry key of the member handles' metatable (written through the global ParticleMemberMT as
// first made).
const char kMemberMetatableKey = 0;

void PushMemberMetatable(lua_State* L) {
  lua_pushlightuserdata(L, const_cast<char*>(&kMemberMetatableKey));
  lua_rawget(L, LUA_REGISTRYINDEX);
}

// The handle at the index: a userdata of one word with the members' metatable.
bool ToMember(lua_State* L, int index, ParticleMember* member) {
  if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(ParticleMember) ||
      !lua_getmetatable(L, index)) {
    return false;
  }
  PushMemberMetatable(L);
  const bool ours = lua_rawequal(L, -1, -2);
  lua_pop(L, 2);
  if (ours) std::memcpy(member, lua_touserdata(L, index), sizeof *member);
  return ours;
}

// The script function of an operation: CreateValue (name, arguments), the name its upvalue, the
// arguments as Lua 5.0 gives a variable-argument function (with "n").
int CreateOperationValue(lua_State* L) {
  const int count = lua_gettop(L);
  lua_createtable(L, count, 1);
  for (int i = 1; i <= count; ++i) {
    lua_pushvalue(L, i);
    lua_rawseti(L, -2, i);
  }
  lua_pushinteger(L, count);
  lua_setfield(L, -2, "n");
  hmLua::GetGlobal(L, "CreateValue");
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, -3);
  lua_call(L, 2, 1);
  return 1;
}

double RandomRange(unsigned low, unsigned high) {
  return TLuaParticleSystem::gRandom->RandRange(low, high);
}

double RandomFloat() {
  return TLuaParticleSystem::gRandom->RandFloat();
}

// A table of numbers only, with no operation name: a constant vector.
bool IsPlainVector(lua_State* L, int table, int count) {
  lua_pushliteral(L, "cmd");
  lua_rawget(L, table);
  const bool named = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (named) return false;
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, table, i);
    const bool number = lua_isnumber(L, -1);
    lua_pop(L, 1);
    if (!number) return false;
  }
  return true;
}

template <class Vector>
std::shared_ptr<TParticleFunction> VectorConstant(lua_State* L, int table) {
  float values[4] = {};
  for (int i = 0; i < int(sizeof(Vector) / sizeof(float)); ++i) {
    lua_rawgeti(L, table, i + 1);
    values[i] = float(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  Vector vector;
  std::memcpy(&vector, values, sizeof vector);
  return std::make_shared<FPush<Vector>>(vector);
}

}  // namespace

void TLuaParticleSystem::RegisterLuaFunctions() {
  lua_State* L = mScript->GetState();
  hmLua::PushCFunction<&luaopen_math>(L);
  lua_pushstring(L, LUA_MATHLIBNAME);
  lua_call(L, 1, 0);

  // The library and scripts write the handles' operators and methods through ParticleMemberMT.
  hmLua::NewScriptMetatable(L);
  hmLua::SetGlobal(L, "ParticleMemberMT");
  lua_pushlightuserdata(L, const_cast<char*>(&kMemberMetatableKey));
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);

  hmLua::RegisterGlobal(L, "SetRendererOption1", this, &TLuaParticleSystem::SetRendererOption1);
  hmLua::RegisterGlobal(L, "SetNumParticles", this, &TLuaParticleSystem::SetNumParticles);
  hmLua::RegisterGlobal(L, "_SetTexture", this, &TLuaParticleSystem::SetTexture);
  hmLua::RegisterGlobal(L, "CreateParticles", this, &TLuaParticleSystem::CreateParticles);
  hmLua::RegisterGlobal(L, "Allocate", this, &TLuaParticleSystem::AllocateFromLua);
  hmLua::RegisterGlobal(L, "RandomRange", &RandomRange);
  hmLua::RegisterGlobal(L, "RandomFloat", &RandomFloat);
  hmLua::RegisterGlobal(L, "CompileParam", this, &TLuaParticleSystem::CompileParam);
  hmLua::RegisterGlobal(L, "GetParticleMemberParts", this, &TLuaParticleSystem::GetParticleMemberParts);
  hmLua::RegisterGlobal(L, "AccumulateInitStream", this, &TLuaParticleSystem::AccumulateInitStream);
  hmLua::RegisterGlobal(L, "AccumulateAnimStream", this, &TLuaParticleSystem::AccumulateAnimStream);
  hmLua::RegisterGlobal(L, "Done", this, &TLuaParticleSystem::SetDone);
}

void TLuaParticleSystem::RunParticleLibrary() {
  lua_State* L = mScript->GetState();
  const int top = lua_gettop(L);
  if (hmLua::LoadText(L, kParticleLibrary, kParticleLibraryLength, "=particles.lua") == 0) {
    mScript->RunFunction(0, 0);
  } else {
    WriteDbg("Lua error: %s", lua_tostring(L, -1));
  }
  lua_settop(L, top);
}

void TLuaParticleSystem::DefineOperation(const str& name) {
  lua_State* L = mScript->GetState();
  lua_pushstring(L, name.c_str());
  hmLua::PushCFunction<&CreateOperationValue>(L, 1);
  hmLua::SetGlobal(L, name.c_str());
}

void TLuaParticleSystem::PushMember(lua_State* L, ParticleMember member) {
  std::memcpy(lua_newuserdata(L, sizeof member), &member, sizeof member);
  PushMemberMetatable(L);
  lua_setmetatable(L, -2);
}

void TLuaParticleSystem::SetMemberGlobal(const str& name, ParticleMember member) {
  lua_State* L = mScript->GetState();
  PushMember(L, member);
  hmLua::SetGlobal(L, name.c_str());
}

int TLuaParticleSystem::AllocateFromLua(lua_State* L) {
  const ParticleMember member = Allocate(uint8_t(hmLua::ToInt(hmLua::ToNumber(L, 1)) & 0xFF));
  if (member == kNoMember) {
    lua_pushnil(L);
  } else {
    PushMember(L, member);
  }
  return 1;
}

int TLuaParticleSystem::GetParticleMemberParts(lua_State* L) {
  ParticleMember member;
  if (!ToMember(L, 1, &member)) return luaL_error(L, "GetParticleMemberParts: a particle member expected");
  lua_pushinteger(L, MemberBase(member));
  lua_pushinteger(L, lua_Integer(MemberWidth(member)));
  return 2;
}

int TLuaParticleSystem::CompileParam(lua_State* L) {
  lua_settop(L, 1);
  const int count = hmLua::GetN(L, 1);
  // Compiling an operation calls back into Lua, whose errors unwind past this frame: nothing here may
  // need destroying by then.
  if (lua_istable(L, 1) && !IsPlainVector(L, 1, count)) return CompileOperation(L);
  PInstruction instruction;
  uint8_t width = 0;
  ParticleMember member;
  if (lua_isnumber(L, 1)) {
    instruction.mFunction = std::make_shared<FPush<float>>(float(lua_tonumber(L, 1)));
    width = 1;
  } else if (ToMember(L, 1, &member)) {
    instruction.mFunction = std::make_shared<FGetParticleParam>(member);
    instruction.mArgSizes = {uint8_t(MemberBase(member) & 0xFF), uint8_t(MemberWidth(member) & 0xFF)};
    width = uint8_t(MemberWidth(member) & 0xFF);
  } else if (!lua_istable(L, 1)) {
    lua_pushinteger(L, 0);
    return 1;
  } else {
    switch (count) {
      case 2:
        instruction.mFunction = VectorConstant<TVec2>(L, 1);
        break;
      case 3:
        instruction.mFunction = VectorConstant<TVec3>(L, 1);
        break;
      case 4:
        instruction.mFunction = VectorConstant<TVec4>(L, 1);
        break;
      default:
        return 0;  // no constant of that width: nothing compiled, no result
    }
    width = uint8_t(count);
  }
  mPendingStream.push_back(std::move(instruction));
  lua_pushinteger(L, width);
  return 1;
}

// The operation of an expression value at index 1: its operands first, then itself. A table without an
// operation name is a vector of its elements. The name and operands stay on the Lua stack while the
// operands compile, for the reason CompileParam gives.
int TLuaParticleSystem::CompileOperation(lua_State* L) {
  constexpr int kName = 2, kOperands = 3;
  lua_pushliteral(L, "cmd");
  lua_rawget(L, 1);
  if (lua_isstring(L, kName) && lua_objlen(L, kName) > 0) {
    lua_tostring(L, kName);  // a number becomes its text
    lua_pushliteral(L, "params");
    lua_rawget(L, 1);
    if (!lua_istable(L, kOperands)) {
      lua_pop(L, 1);
      lua_newtable(L);
    }
  } else {
    lua_pop(L, 1);
    lua_pushliteral(L, "fVec");
    lua_pushvalue(L, 1);
  }
  const int count = hmLua::GetN(L, kOperands);
  if (count > kMaxOperands) {
    Alert(str::getFormatted("%s called with %d operands, more than %d", lua_tostring(L, kName), count,
                            kMaxOperands));
    lua_pushinteger(L, 0);
    return 1;
  }
  const size_t start = mPendingStream.size();
  hmLua::GetGlobal(L, "CompileParameters");
  lua_pushvalue(L, kOperands);
  {
    TWorkMark lua(false);  // the particle script's own Lua, inside this engine call
    lua_call(L, 1, 1);
  }
  std::shared_ptr<TParticleFunction> function = GetParticleFunction(lua_tostring(L, kName));
  if (!function) {
    // Nothing of the call stays, so no operation is ever asked for that does not exist.
    mPendingStream.resize(start);
    lua_pushinteger(L, 0);
    return 1;
  }
  PInstruction instruction;
  instruction.mFunction = std::move(function);
  instruction.mNumArgs = uint8_t(count);
  // A script may have replaced CompileParameters: anything but a table of widths reads as widths of 0.
  if (!lua_istable(L, -1)) {
    lua_pop(L, 1);
    lua_newtable(L);
  }
  for (int i = 1; i <= count; ++i) {
    lua_rawgeti(L, -1, i);
    instruction.mArgSizes.push_back(uint8_t(hmLua::ToInt(hmLua::ToNumber(L, -1)) & 0xFF));
    lua_pop(L, 1);
  }
  const uint8_t width = instruction.mFunction->GetReturnSize(count, instruction.mArgSizes.data());
  mPendingStream.push_back(std::move(instruction));
  lua_pushinteger(L, width);
  return 1;
}

void TLuaParticleSystem::RunUpdateFunction(double seconds) {
  lua_State* L = mScript->GetState();
  const int top = lua_gettop(L);
  hmLua::GetGlobal(L, "Update");
  lua_pushnumber(L, seconds);
  mScript->RunFunction(1, 0);
  lua_settop(L, top);
}

void TLuaParticleSystem::Alert(const str& message) {
  lua_State* L = mScript->GetState();
  const int top = lua_gettop(L);
  hmLua::GetGlobal(L, "_ALERT");
  if (lua_isfunction(L, -1)) {
    lua_pushstring(L, message.c_str());
    mScript->RunFunction(1, 0);
  } else {
    hmLua::WriteRunFailure(message);
  }
  lua_settop(L, top);
}
