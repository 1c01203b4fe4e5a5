#pragma once

#include <lua5.1/lua.hpp>

#include <atomic>
#include <cstddef>

#include "core/str.h"

// The memory of one Lua state, counted. While a run of Lua is under way (TRunBudget), the state may not
// grow beyond kCap by large blocks, nor beyond kCap and kSlack by small ones, so that the run that called
// a failed one can still report it; and a run past its end is refused every large block: a library function
// that builds a big result in one call (string.format, table.concat, string.upper) fails there instead of
// running on. A refusal is Lua's "not enough memory" error, which Lua raises without calling an error
// handler, so the refusal keeps its message, led by the script line, for whoever reports it
// (TakeRefusal). Between runs the engine's own work with the state is never refused, nor is what it records
// at a run's start and end (TEngineWork).
//
// When the system itself refuses memory, to Lua or to the engine's functions a run calls, the run fails
// the same way, and a reserve of address space held for it goes back to the system, so that the engine
// can report the failure and collect what the run left; between runs, and while the engine records a
// run's start and end, the engine's work takes the reserve. Lua's panic (an error outside any protected
// call, which would end the process) is turned into an exception, which the nearest engine function or
// protected call on the C++ stack takes as its failure (luaboundary.h).
class TScriptMemory {
 public:
  // Far beyond any state of ours (the screens' script holds a few megabytes), and far below what would
  // trouble the player's machine.
  static constexpr size_t kCap = size_t(256) << 20;
  static constexpr size_t kSlack = size_t(4) << 20;
  // Blocks from this size on are large.
  static constexpr size_t kLargeBlock = 64 * 1024;

  TScriptMemory() = default;
  TScriptMemory(const TScriptMemory&) = delete;
  TScriptMemory& operator=(const TScriptMemory&) = delete;

  // A new Lua state that allocates through this object, which must outlive it; null when there is no
  // memory for one.
  lua_State* NewState();
  // The memory of a state that NewState made; null for another.
  static TScriptMemory* Of(lua_State* L);
  // Bytes in use.
  size_t GetUsed() const { return mUsed; }
  // The message of the last refusal ("chunk:line: not enough memory", or the run's stop), once; empty
  // when there was none since.
  str TakeRefusal();
  // Drops the last refusal's message, told already.
  void ForgetRefusal() {
    if (!mRefusal.empty()) mRefusal = str();
  }
  // True once after a refusal: what the refused run left (a failed thread's locals, a half-built
  // string) waits for the collector, which the state's owner then runs whole, between runs.
  bool TakeCollectionDue() {
    const bool due = mCollectionDue;
    mCollectionDue = false;
    return due;
  }
  // Records a refusal for the run under way.
  void Refuse(const str& reason);
  // Takes the reserve again after the system refused memory, when there is room; for the state's owner
  // between runs. Costs nothing while the reserve is held.
  static void RestoreReserve() {
    if (!HasReserve()) TakeReserve();
  }

  // Marks, for its lifetime, the engine's own work with the state inside a run (what it records at a
  // run's start and end), which is never refused either.
  class TEngineWork {
   public:
    explicit TEngineWork(TScriptMemory& memory) : TEngineWork(&memory) {}
    // The work with L's state; nothing for a state that NewState did not make.
    explicit TEngineWork(lua_State* L) : TEngineWork(Of(L)) {}
    ~TEngineWork() {
      if (mMemory) --mMemory->mEngineWork;
    }
    TEngineWork(const TEngineWork&) = delete;
    TEngineWork& operator=(const TEngineWork&) = delete;

   private:
    explicit TEngineWork(TScriptMemory* memory) : mMemory(memory) {
      if (mMemory) ++mMemory->mEngineWork;
    }

    TScriptMemory* mMemory;
  };

  // For tests: the cap; 0 puts kCap back.
  void SetCap(size_t bytes) { mCap = bytes > 0 ? bytes : kCap; }

 private:
  static void* Allocate(void* memory, void* block, size_t oldSize, size_t newSize);
  // The block grown or shrunk to the new size (not 0); null when refused.
  void* Resize(void* block, size_t oldSize, size_t newSize);
  static bool HasReserve() { return sReserve.load(std::memory_order_relaxed) != nullptr; }
  static void TakeReserve();
  // Gives the reserve back to the system; false when it was gone.
  static bool ReleaseReserve();
  // The system refused the engine memory (operator new).
  static void OnSystemOutOfMemory();
  // Whether a run may grow a block by that much; records the refusal when not.
  bool MayGrow(size_t oldSize, size_t newSize);

  size_t mUsed = 0;
  size_t mCap = kCap;
  str mRefusal;
  bool mCollectionDue = false;
  int mEngineWork = 0;  // TEngineWork under way

  // Address space held back from the system (see scriptmemory.cpp); any thread may give it back.
  static inline std::atomic<void*> sReserve{nullptr};
};
