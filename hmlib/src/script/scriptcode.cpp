/*
 * Compiles Lua files to binary chunks in a throwaway state, so no script's state is touched. Get
 * asks the asset manager for the code by file name and hands it Compile as the way to make it;
 * with no manager it compiles directly.
 */
#include "script/scriptcode.h"

#include <new>
#include <string>

#include "script/luachunk.h"

namespace {

const char kDefaultSearchPath[] = "assets/?;../?;?";

// The dumper's writer: collects the chunk's bytes; refused memory stops the dump (Lua calls this, so
// nothing may throw).
int Writer(lua_State*, const void* bytes, size_t size, void* chunk) {
  try {
    // lua_dump hands over the chunk in several pieces, so each is appended.
    static_cast<std::string*>(chunk)->append(static_cast<const char*>(bytes), size);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  return 0;
}

}  // namespace

std::shared_ptr<TScriptCode> TScriptCode::Get(const str& fileName, const str& searchPath, str* error) {
  if (fileName.empty()) return nullptr;
  auto compile = [&] { return Compile(fileName, searchPath, error); };
  TAssetManager* assets = TAssetManager::GetInstance();
  return assets ? assets->GetOrCreate<TScriptCode>(fileName, compile) : compile();
}

std::shared_ptr<TScriptCode> TScriptCode::Compile(const str& fileName, const str& searchPath, str* error) {
  const str found = hmLua::FindFile(fileName, searchPath.empty() ? str(kDefaultSearchPath) : searchPath);
  lua_State* L = luaL_newstate();
  if (!L) {
    if (error) *error = fileName + ": not enough memory to compile it";
    return nullptr;
  }
  std::shared_ptr<TScriptCode> code;
  std::string chunk;
  // When the search finds nothing, the bare name is loaded, so that the failure still yields a
  // message.
  if (hmLua::LoadFile(L, found.empty() ? fileName : found) != 0) {
    // The text belongs to L and must be taken before lua_close.
    if (error) *error = lua_tostring(L, -1);
  } else if (lua_dump(L, Writer, &chunk) != 0) {
    if (error) *error = fileName + ": not enough memory to compile it";
  } else {
    // std::make_shared could not reach the private constructor.
    code.reset(new TScriptCode(chunk.data(), static_cast<uint32_t>(chunk.size())));
  }
  lua_close(L);
  return code;
}
