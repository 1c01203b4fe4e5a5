#include "script/luachunk.h"

#include <algorithm>
#include <string>

#include "file/file.h"
#include "script/luaboundary.h"
#include "script/luaguard.h"
#include "script/luaprint.h"
#include "script/luasort.h"
#include "script/luastring.h"
#include "script/luavalue.h"
#include "script/runbudget.h"

namespace hmLua {

namespace {

void OpenLibrary(lua_State* L, TCFunction open, const char* name) {
  PushCFunction(L, open);
  lua_pushstring(L, name);
  lua_call(L, 1, 0);
}

// loadstring (text [, chunk name]) → function, or nil and the message.
int LuaLoadString(lua_State* L) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const char* chunkName = luaL_optstring(L, 2, text);
  if (LoadText(L, text, length, chunkName) == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

// loadfile (name) → function, or nil and the message. Reading a file is an engine call: the run is
// charged for it, and stopped here once it has asked too much.
int LuaLoadFile(lua_State* L) {
  TRunBudget::ChargeCall(L, TRunCharge::kCall);
  const char* name = luaL_checkstring(L, 1);
  if (LoadFile(L, name) == 0) return 1;
  lua_pushnil(L);
  lua_insert(L, -2);
  return 2;
}

// dofile (name) → what the file's chunk returns; errors propagate. Charged as loadfile is.
int LuaDoFile(lua_State* L) {
  TRunBudget::ChargeCall(L, TRunCharge::kCall);
  const char* name = luaL_checkstring(L, 1);
  const int base = lua_gettop(L);
  if (LoadFile(L, name) != 0) return lua_error(L);
  lua_call(L, 0, LUA_MULTRET);
  return lua_gettop(L) - base;
}

// table.getn (table) → Lua 5.0's count.
int LuaGetN(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_pushinteger(L, GetN(L, 1));
  return 1;
}

// Source handed to the compiler in pieces, with a look at the run's budget before each: compiling
// megabytes takes long.
struct TPieces {
  static constexpr size_t kPiece = 64 * 1024;
  const char* text;
  size_t left;
};

const char* ReadPiece(lua_State* L, void* data, size_t* size) {
  auto* pieces = static_cast<TPieces*>(data);
  TRunBudget::CheckPoint(L);
  *size = std::min(pieces->left, TPieces::kPiece);
  const char* piece = pieces->text;
  pieces->text += *size;
  pieces->left -= *size;
  return *size > 0 ? piece : nullptr;
}

}  // namespace

int LoadText(lua_State* L, const char* text, size_t length, const char* chunkName) {
  if (length > 0 && text[0] == LUA_SIGNATURE[0]) {
    lua_pushstring(L, "binary chunks are not accepted");
    return LUA_ERRSYNTAX;
  }
  return LoadBytes(L, text, length, chunkName);
}

int LoadBytes(lua_State* L, const char* bytes, size_t length, const char* chunkName) {
  TPieces pieces{bytes, length};
  return Load<&ReadPiece>(L, &pieces, chunkName);
}

int LoadFile(lua_State* L, const str& name) {
  TFile file;
  std::string bytes;
  if (!file.Open(name, kFileRead)) {
    lua_pushfstring(L, "cannot read %s: no such file", name.c_str());
    return LUA_ERRFILE;
  }
  const bool read = file.ReadWhole(bytes);
  // Read and compiled for the script run under way: a file is read afresh each time.
  TRunCharge::Add(int64_t(bytes.size()) * (TRunCharge::kFileByte + TRunCharge::kScriptByte));
  if (!read) {
    lua_pushfstring(L, "cannot read %s: read error", name.c_str());
    return LUA_ERRFILE;
  }
  size_t start = 0;
  if (!bytes.empty() && bytes[0] == '#') {
    start = bytes.find('\n');  // the line break stays, so line numbers do too
    if (start == std::string::npos) start = bytes.size();
  }
  const str chunkName = str("@") + name;
  return LoadText(L, bytes.data() + start, bytes.size() - start, chunkName.c_str());
}

str FindFile(const str& name, const str& searchPath) {
  const char* pattern = searchPath.c_str();
  while (*pattern) {
    const char* end = pattern;
    while (*end && *end != ';') ++end;
    str candidate;
    for (const char* c = pattern; c != end; ++c) candidate = *c == '?' ? candidate + name : candidate + *c;
    if (!candidate.empty() && TFile::Exists(candidate)) return candidate;
    pattern = *end ? end + 1 : end;
  }
  return str();
}

void OpenLibraries(lua_State* L) {
  OpenLibrary(L, CFunction<&luaopen_base>(), "");
  OpenLibrary(L, CFunction<&luaopen_string>(), LUA_STRLIBNAME);
  OpenLibrary(L, CFunction<&luaopen_table>(), LUA_TABLIBNAME);
  const struct {
    const char* name;
    TCFunction function;
  } replaced[] = {{"loadstring", CFunction<&LuaLoadString>()},
                  {"loadfile", CFunction<&LuaLoadFile>()},
                  {"dofile", CFunction<&LuaDoFile>()},
                  {"print", CFunction<&Print>()}};
  for (const auto& entry : replaced) {
    PushCFunction(L, entry.function);
    SetGlobal(L, entry.name);
  }
  // A finaliser that a script gave a proxy could raise an error wherever the engine allocates outside a
  // protected call, which would end the process.
  for (const char* removed : {"load", "newproxy"}) {
    lua_pushnil(L);
    SetGlobal(L, removed);
  }
  GetGlobal(L, LUA_TABLIBNAME);
  PushCFunction<&LuaGetN>(L);
  lua_setfield(L, -2, "getn");
  lua_pop(L, 1);
  OpenBoundedStringFunctions(L);
  OpenBoundedSort(L);
  GuardBase(L);
  // The metatable all strings share, which any script reaches through getmetatable("").
  lua_pushliteral(L, "");
  if (lua_getmetatable(L, -1)) {
    GuardMetatable(L, -1);
    lua_pop(L, 2);
  }
  lua_pop(L, 1);
}

}  // namespace hmLua
