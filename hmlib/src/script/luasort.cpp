#include "script/luasort.h"

#include "script/luaboundary.h"
#include "script/runbudget.h"

namespace hmLua {

namespace {

// Ranges up to this length are sorted by insertion.
constexpr int kShortRange = 8;
constexpr int kComparisonsPerLook = 1024;

// Sorts the table at stack index 1 by the function at index 2 (nil: by '<').
class TSorter {
 public:
  explicit TSorter(lua_State* L) : L(L), mByFunction(!lua_isnil(L, 2)) {}

  void Sort(int low, int high);

 private:
  void Get(int i) { lua_rawgeti(L, 1, i); }
  // Pops the value at the top into element i.
  void Set(int i) { lua_rawseti(L, 1, i); }
  void Swap(int i, int j) {
    Get(i);
    Get(j);
    Set(i);
    Set(j);
  }
  // Whether the value at stack index a goes before the one at b.
  bool Less(int a, int b);
  // Puts elements i and j (i < j) in order.
  void Order(int i, int j);
  void SortShort(int low, int high);
  // Raises the error; it does not return.
  void Invalid() { luaL_error(L, "invalid order function for sorting"); }

  lua_State* L;
  bool mByFunction;
  int mComparisons = 0;
};

bool TSorter::Less(int a, int b) {
  if (++mComparisons == kComparisonsPerLook) {
    mComparisons = 0;
    TRunBudget::CheckPoint(L);
  }
  if (!mByFunction) return lua_lessthan(L, a, b);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, a);
  lua_pushvalue(L, b);
  lua_call(L, 2, 1);
  const bool less = lua_toboolean(L, -1);
  lua_pop(L, 1);
  return less;
}

void TSorter::Order(int i, int j) {
  Get(i);
  Get(j);
  const int top = lua_gettop(L);
  if (Less(top, top - 1)) {
    Set(i);
    Set(j);
  } else {
    lua_pop(L, 2);
  }
}

void TSorter::SortShort(int low, int high) {
  for (int k = low + 1; k <= high; ++k) {
    Get(k);
    const int value = lua_gettop(L);
    int m = k - 1;
    for (; m >= low; --m) {
      Get(m);
      if (!Less(value, value + 1)) {
        lua_pop(L, 1);
        break;
      }
      Set(m + 1);
    }
    Set(m + 1);
  }
}

// Quicksort on the median of three, into the shorter part first, so that the depth stays logarithmic.
void TSorter::Sort(int low, int high) {
  luaL_checkstack(L, 8, "table too big to sort");
  while (high - low >= kShortRange) {
    const int middle = low + (high - low) / 2;
    Order(low, middle);
    Order(middle, high);
    Order(low, middle);
    // The pivot waits next to the last element; the first and the last stop the scans below.
    Swap(middle, high - 1);
    Get(high - 1);
    const int pivot = lua_gettop(L);
    int i = low, j = high - 1;
    for (;;) {
      for (;;) {
        if (++i > high) Invalid();
        Get(i);
        const bool less = Less(pivot + 1, pivot);
        lua_pop(L, 1);
        if (!less) break;
      }
      for (;;) {
        if (--j < low) Invalid();
        Get(j);
        const bool less = Less(pivot, pivot + 1);
        lua_pop(L, 1);
        if (!less) break;
      }
      if (j < i) break;
      Swap(i, j);
    }
    lua_pop(L, 1);
    Swap(i, high - 1);
    if (i - low < high - i) {
      Sort(low, i - 1);
      low = i + 1;
    } else {
      Sort(i + 1, high);
      high = i - 1;
    }
  }
  SortShort(low, high);
}

int Sort(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  const int n = int(lua_objlen(L, 1));
  luaL_checkstack(L, 40, "");
  if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_settop(L, 2);
  TSorter(L).Sort(1, n);
  return 0;
}

}  // namespace

void OpenBoundedSort(lua_State* L) {
  lua_pushliteral(L, LUA_TABLIBNAME);
  lua_rawget(L, LUA_GLOBALSINDEX);
  if (lua_istable(L, -1)) {
    lua_pushliteral(L, "sort");
    PushCFunction<&Sort>(L);
    lua_rawset(L, -3);
  }
  lua_pop(L, 1);
}

}  // namespace hmLua
