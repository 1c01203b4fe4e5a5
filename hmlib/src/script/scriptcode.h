#pragma once

#include <memory>

#include "core/asset.h"
#include "core/str.h"

// The compiled code of one Lua file, shared through the asset manager: while something holds it, the
// file is not compiled again. Compiled code only ever comes from here (a chunk dumped in this process),
// so it is the one source of binary chunks the script host accepts.
class TScriptCode : public TAsset {
  HM_CLASS(TScriptCode, TAsset)

 public:
  // The compiled code of the file, found through the search path (patterns separated by ';', '?'
  // standing for the name; empty: "assets/?;../?;?") in the resource map. Empty when the name is empty
  // or the file cannot be found or compiled; the Lua message then goes to *error when given.
  static std::shared_ptr<TScriptCode> Get(const str& fileName, const str& searchPath, str* error);

  // The chunk's bytes (zeros included) and their count.
  const str& GetCode() const { return mCode; }
  uint32_t GetSize() const { return mSize; }

 private:
  TScriptCode(const char* bytes, uint32_t size) : mCode(bytes, size), mSize(size) {}
  static std::shared_ptr<TScriptCode> Compile(const str& fileName, const str& searchPath, str* error);

  str mCode;
  uint32_t mSize;
};
