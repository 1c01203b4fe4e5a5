#include "script/scriptmemory.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <thread>

#include "core/debug.h"
#include "script/runbudget.h"
#include "script/scripterror.h"

namespace {

// Lua calls this for an error raised outside any protected call, and ends the process if it returns.
// The engine makes none (its work between runs is never refused, hmLua::Protect covers the rest), so
// this is a last line: the error becomes a C++ exception, which the engine function that raised it
// turns into its own failure (hmLua::PushCFunction), or the nearest protected call on the C++ stack
// takes, whatever its state, as that call's failure. Whoever takes it reports it.
int Panic(lua_State* L) {
  const str message = str("an error outside a protected call of Lua: ") +
                      (lua_isstring(L, -1) ? lua_tostring(L, -1) : "no message");
  throw std::runtime_error(message.c_str());
}

// Memory held back from the system for the engine to report a run that the system refused memory, and
// to collect what the run left: a failed allocation, Lua's or the engine's, gives it back (address space
// only: it is never touched), and the runs' owner takes it again between runs once there is room.
constexpr size_t kReserve = size_t(16) << 20;
std::atomic<std::thread::id> sScriptThread;  // the thread that makes states and runs them

}  // namespace

bool TScriptMemory::ReleaseReserve() {
  void* reserve = sReserve.exchange(nullptr);
  if (reserve) munmap(reserve, kReserve);
  return reserve != nullptr;
}

// The system refused the engine memory (operator new). A run under way on the thread that runs scripts
// fails (std::bad_alloc reaches the protected call that runs it, as the failure of an engine function)
// and leaves the reserve to report with; the engine's work elsewhere takes the reserve.
void TScriptMemory::OnSystemOutOfMemory() {
  const bool released = ReleaseReserve();
  if (!released) throw std::bad_alloc();
  if (std::this_thread::get_id() != sScriptThread.load() || !TRunBudget::IsRunning()) return;
  // The refusal names the script line, which is gone once the exception has unwound the run.
  if (lua_State* thread = TRunBudget::CurrentThread()) {
    if (TScriptMemory* memory = Of(thread)) memory->Refuse("not enough memory");
  }
  throw std::bad_alloc();
}

TScriptMemory* TScriptMemory::Of(lua_State* L) {
  void* memory = nullptr;
  return lua_getallocf(L, &memory) == &Allocate ? static_cast<TScriptMemory*>(memory) : nullptr;
}

lua_State* TScriptMemory::NewState() {
  sScriptThread = std::this_thread::get_id();
  std::set_new_handler(&OnSystemOutOfMemory);
  RestoreReserve();
  lua_State* L = lua_newstate(&TScriptMemory::Allocate, this);
  if (L) lua_atpanic(L, &Panic);
  return L;
}

void TScriptMemory::TakeReserve() {
  // Only once the system has room for the reserve and as much again: a state that keeps what it took
  // leaves the engine the reserve to work with.
  void* room =
      mmap(nullptr, 2 * kReserve, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED) return;
  munmap(static_cast<char*>(room) + kReserve, kReserve);
  void* none = nullptr;
  if (!sReserve.compare_exchange_strong(none, room)) munmap(room, kReserve);
}

str TScriptMemory::TakeRefusal() {
  str refusal = mRefusal;
  mRefusal = str();
  return refusal;
}

bool TScriptMemory::MayGrow(size_t oldSize, size_t newSize) {
  if (!TRunBudget::IsRunning() || mEngineWork > 0) return true;
  const bool large = newSize - oldSize >= kLargeBlock;
  str reason;
  if (mUsed - oldSize + newSize > mCap + (large ? 0 : kSlack)) {
    reason = "not enough memory";
  } else if (large && TRunBudget::Look()) {
    reason = TRunBudget::StopText();
  } else {
    return true;
  }
  Refuse(reason);
  return false;
}

void TScriptMemory::Refuse(const str& reason) {
  mCollectionDue = true;
  // With no memory for the message, the refusal is told in Lua's own words.
  try {
    lua_State* thread = TRunBudget::CurrentThread();
    const str where = thread ? hmLua::ScriptWhere(thread) : str();
    mRefusal = where.empty() ? reason : where + " " + reason;
  } catch (const std::bad_alloc&) {
    mRefusal = str();
  }
}

void* TScriptMemory::Allocate(void* memory, void* block, size_t oldSize, size_t newSize) {
  auto* self = static_cast<TScriptMemory*>(memory);
  if (!block) oldSize = 0;
  if (newSize == 0) {
    std::free(block);
    self->mUsed -= oldSize;
    return nullptr;
  }
  // Lua calls this: what telling a refusal needs (its message) is refused as the block is
  // (luaboundary.h). Nothing throws once a block is had.
  try {
    return self->Resize(block, oldSize, newSize);
  } catch (const std::exception&) {
    return nullptr;
  }
}

void* TScriptMemory::Resize(void* block, size_t oldSize, size_t newSize) {
  if (newSize > oldSize && !MayGrow(oldSize, newSize)) return nullptr;
  void* grown = std::realloc(block, newSize);
  if (!grown) {
    // The system is out of memory. A run fails here, and the reserve is there to report it with; the
    // engine's own work takes what it needs, since Lua could only end the process.
    const bool released = ReleaseReserve();
    if (TRunBudget::IsRunning() && mEngineWork == 0) {
      Refuse("not enough memory");
      return nullptr;
    }
    mCollectionDue = true;
    if (released) grown = std::realloc(block, newSize);
  }
  if (grown) mUsed = mUsed - oldSize + newSize;
  return grown;
}
