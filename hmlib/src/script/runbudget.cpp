#include "script/runbudget.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "script/runwatch.h"
#include "script/scripterror.h"

namespace {

struct TRun {
  int64_t start;    // ms
  int64_t end;      // ms
  int64_t reserve;  // what the run around it keeps after its end, ms
};

struct TBudgetState {
  std::vector<TRun> runs;           // the innermost last
  std::vector<lua_State*> threads;  // the thread running now last
  int64_t latest = 0;               // no run ends later: the outermost run's limit and a reserve
  uint32_t limit = TRunBudget::kLimit;
  bool closing = false;  // the game was asked to close during the outermost run
  int64_t lastInterruptCheck = 0;
  bool (*interruptCheck)() = nullptr;
};

TBudgetState& State() {
  static TBudgetState sState;
  return sState;
}

// The coarse clock is read in a few nanoseconds and is fine enough for limits of tenths of seconds.
int64_t Now() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void PushThread(lua_State* thread) {
  State().threads.push_back(thread);
  TRunWatch::SetThread(thread);
}

void PopThread() {
  std::vector<lua_State*>& threads = State().threads;
  threads.pop_back();
  TRunWatch::SetThread(threads.empty() ? nullptr : threads.back());
}

// Asks the platform whether the game is to close, at most every kInterruptCheck ms.
void CheckInterrupt(int64_t now) {
  TBudgetState& state = State();
  if (!state.interruptCheck || state.closing || now - state.lastInterruptCheck < TRunBudget::kInterruptCheck)
    return;
  state.lastInterruptCheck = now;
  state.closing = state.interruptCheck();
}

bool IsSpentAt(int64_t now) {
  const TBudgetState& state = State();
  return !state.runs.empty() && (state.closing || now >= state.runs.back().end);
}

// The watch must catch a nested run well before the run around it ends.
uint32_t Tick() {
  return std::max<uint32_t>(1, std::min(TRunBudget::kReserve, State().limit / 2) / 4);
}

}  // namespace

void TRunBudget::Begin(lua_State* thread) {
  TBudgetState& state = State();
  const int64_t now = Now();
  if (state.runs.empty()) {
    state.latest = now + state.limit + kReserve;
    state.closing = false;
    state.runs.push_back({now, now + state.limit, 0});
    TRunWatch::RunStarted(&TRunBudget::Hook, Tick());
  } else {
    // Halving what is left keeps something for the caller after each of several stopped runs in turn
    // (a stopped command, then a script's _ALERT and LuaErrorMessage telling of it).
    const int64_t outer = state.runs.back().end;
    const int64_t reserve = std::min<int64_t>(kReserve, std::max<int64_t>(0, outer - now) / 2);
    state.runs.push_back({now, outer - reserve, reserve});
  }
  PushThread(thread);
}

void TRunBudget::End() {
  TBudgetState& state = State();
  PopThread();
  const TRun run = state.runs.back();
  state.runs.pop_back();
  if (state.runs.empty()) {
    TRunWatch::RunEnded();
    return;
  }
  // A run stopped late (the watch was slow to see it) still leaves its caller the reserve it was
  // meant to have, within the outermost run's limit and a reserve.
  const int64_t now = Now();
  int64_t& outer = state.runs.back().end;
  if (now >= run.end) outer = std::max(outer, std::min(now + run.reserve, state.latest));
}

bool TRunBudget::IsRunning() {
  return !State().runs.empty();
}

TRunBudget::TOnThread::TOnThread(lua_State* thread) : mPushed(thread && IsRunning()) {
  if (mPushed) PushThread(thread);
}

TRunBudget::TOnThread::~TOnThread() {
  if (mPushed) PopThread();
}

lua_State* TRunBudget::CurrentThread() {
  const std::vector<lua_State*>& threads = State().threads;
  return threads.empty() ? nullptr : threads.back();
}

bool TRunBudget::IsSpent() {
  return IsSpentAt(Now());
}

bool TRunBudget::Look() {
  const int64_t now = Now();
  if (TRunWatch::TakeLookDue()) CheckInterrupt(now);
  return IsSpentAt(now);
}

void TRunBudget::CheckPoint(lua_State* L) {
  if (!TRunWatch::TakeLookDue()) return;
  const int64_t now = Now();
  CheckInterrupt(now);
  if (IsSpentAt(now)) RaiseStop(L);
}

str TRunBudget::StopText() {
  const TBudgetState& state = State();
  if (state.closing) return "stopped: the game is closing";
  const int64_t ran = state.runs.empty() ? 0 : Now() - state.runs.back().start;
  return str::getFormatted("stopped after running for %.1f s without waiting", double(ran) / 1000);
}

int TRunBudget::RaiseStop(lua_State* L) {
  return hmLua::ScriptError(L, "%s", StopText().c_str());
}

void TRunBudget::StopSoon(lua_State* L) {
  if (IsSpent()) lua_sethook(L, &TRunBudget::Hook, LUA_MASKCOUNT, 1);
}

void TRunBudget::Hook(lua_State* L, lua_Debug*) {
  // A look is one call: the watch sets the hook again at its next tick.
  lua_sethook(L, nullptr, 0, 0);
  const int64_t now = Now();
  CheckInterrupt(now);
  if (IsSpentAt(now)) RaiseStop(L);
}

void TRunBudget::SetLimit(uint32_t milliseconds) {
  State().limit = milliseconds > 0 ? milliseconds : kLimit;
}

uint32_t TRunBudget::GetLimit() {
  return State().limit;
}

void TRunBudget::SetInterruptCheck(bool (*check)()) {
  State().interruptCheck = check;
}
