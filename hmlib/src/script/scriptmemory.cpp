#include "script/scriptmemory.h"

#include <cstdlib>

#include "core/debug.h"
#include "script/runbudget.h"
#include "script/scripterror.h"

namespace {

int Panic(lua_State* L) {
  WriteDbg("PANIC: unprotected error in call to Lua API (%s)",
           lua_isstring(L, -1) ? lua_tostring(L, -1) : "no message");
  return 0;
}

}  // namespace

lua_State* TScriptMemory::NewState() {
  lua_State* L = lua_newstate(&TScriptMemory::Allocate, this);
  if (L) lua_atpanic(L, &Panic);
  return L;
}

str TScriptMemory::TakeRefusal() {
  str refusal = mRefusal;
  mRefusal = str();
  return refusal;
}

bool TScriptMemory::TakeCollectionDue() {
  const bool due = mCollectionDue;
  mCollectionDue = false;
  return due;
}

bool TScriptMemory::MayGrow(size_t oldSize, size_t newSize) {
  if (!TRunBudget::IsRunning()) return true;
  const bool large = newSize - oldSize >= kLargeBlock;
  str reason;
  if (mUsed - oldSize + newSize > mCap + (large ? 0 : kSlack)) {
    reason = "not enough memory";
  } else if (large && TRunBudget::Look()) {
    reason = TRunBudget::StopText();
  } else {
    return true;
  }
  lua_State* thread = TRunBudget::CurrentThread();
  const str where = thread ? hmLua::ScriptWhere(thread) : str();
  mRefusal = where.empty() ? reason : where + " " + reason;
  mCollectionDue = true;
  return false;
}

void* TScriptMemory::Allocate(void* memory, void* block, size_t oldSize, size_t newSize) {
  auto* self = static_cast<TScriptMemory*>(memory);
  if (!block) oldSize = 0;
  if (newSize == 0) {
    std::free(block);
    self->mUsed -= oldSize;
    return nullptr;
  }
  if (newSize > oldSize && !self->MayGrow(oldSize, newSize)) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (grown) self->mUsed = self->mUsed - oldSize + newSize;
  return grown;
}
