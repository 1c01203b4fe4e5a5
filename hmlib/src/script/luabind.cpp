#include "script/luabind.h"

#include "script/script.h"

namespace hmLua::detail {

TBoundCallScope::TBoundCallScope(lua_State* L) : mOwner(TScript::GetOwner(L)) {
  if (mOwner) ++mOwner->mBoundCalls;
}

TBoundCallScope::~TBoundCallScope() {
  if (mOwner) --mOwner->mBoundCalls;
}

}  // namespace hmLua::detail
