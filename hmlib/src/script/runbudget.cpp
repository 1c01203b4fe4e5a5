#include "script/runbudget.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "script/runwatch.h"
#include "script/scripterror.h"

namespace {

constexpr int64_t kNanosecondsPerMs = 1000000;

// A run's time on one clock, in ns.
struct TSpan {
  int64_t start;
  int64_t end;
  bool forgiven = false;

  // A run inside this one, with the reserve this one keeps after the inner one's end. Halving what is
  // left keeps something for the caller after each of several stopped runs in turn (a stopped command,
  // then a script's _ALERT and LuaErrorMessage telling of it).
  TSpan Inner(int64_t now, int64_t reserve) const {
    return {now, end - std::min(reserve, std::max<int64_t>(0, end - now) / 2)};
  }
  // A run inside this one ended that much past its own end (one instruction of Lua may take long, and a
  // stop comes at the next): this one's end moves as much, once, so that it keeps the reserve it was
  // meant to have. Once only, so that no loop of late stops keeps a run going.
  void Forgive(int64_t late) {
    if (late <= 0 || forgiven) return;
    end += late;
    forgiven = true;
  }
};

struct TRun {
  TSpan script;         // on the script clock
  TSpan charge;         // on the count of engine charges
  TSpan work;           // on the work clock
  bool callerInEngine;  // the run was started by an engine function
};

struct TBudgetState {
  std::vector<TRun> runs;           // the innermost last
  std::vector<lua_State*> threads;  // the thread running now last
  uint32_t limit = TRunBudget::kLimit;
  uint32_t chargeLimit = TRunBudget::kChargeLimit;
  uint32_t backstop = TRunBudget::kBackstop;
  bool closing = false;            // the game was asked to close during the outermost run
  int64_t lastInterruptCheck = 0;  // ms of wall-clock time
  bool (*interruptCheck)() = nullptr;
  void (*stopObserver)(const str& text) = nullptr;
};

// Runs start and end at a high rate: no guard of a function's static on the way.
TBudgetState sState;

TBudgetState& State() {
  return sState;
}

// Wall-clock time, for how often the platform is asked whether the game is closing. The coarse clock is
// read in a few nanoseconds and is fine enough for that.
int64_t WallNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// What a nested run leaves the run around it, on each clock.
int64_t ScriptReserve() {
  return State().limit * kNanosecondsPerMs / TRunBudget::kReserveShare;
}

int64_t ChargeReserve() {
  return State().chargeLimit * kNanosecondsPerMs / TRunBudget::kReserveShare;
}

int64_t WorkReserve() {
  return State().backstop * kNanosecondsPerMs / TRunBudget::kReserveShare;
}

// The watch must catch a nested run well before the run around it ends, and look at closing often.
uint32_t Tick() {
  const int64_t quarterReserve = ScriptReserve() / kNanosecondsPerMs / 4;
  return uint32_t(std::clamp<int64_t>(quarterReserve, 1, TRunBudget::kInterruptCheck / 2));
}

// The thread running now, and the innermost run's ends, for the watch.
void TellWatch() {
  const TBudgetState& state = State();
  TRunWatch::SetThread(state.threads.empty() ? nullptr : state.threads.back());
  if (state.runs.empty()) {
    TRunCharge::SetEnd(TRunCharge::kNoEnd);
    return;
  }
  TRunWatch::SetEnds(state.runs.back().script.end, state.runs.back().work.end);
  TRunCharge::SetEnd(state.runs.back().charge.end);
}

// Asks the platform whether the game is to close, at most every kInterruptCheck ms.
void CheckInterrupt() {
  TBudgetState& state = State();
  if (!state.interruptCheck || state.closing) return;
  const int64_t now = WallNow();
  if (now - state.lastInterruptCheck < TRunBudget::kInterruptCheck) return;
  state.lastInterruptCheck = now;
  state.closing = state.interruptCheck();
}

bool IsPastBackstop() {
  const TBudgetState& state = State();
  return !state.runs.empty() && TRunWatch::WorkTime() >= state.runs.back().work.end;
}

bool IsSpentNow() {
  const TBudgetState& state = State();
  return !state.runs.empty() && (state.closing || TRunWatch::ScriptTime() >= state.runs.back().script.end ||
                                 TRunCharge::IsPast() || IsPastBackstop());
}

}  // namespace

void TRunBudget::Begin(lua_State* thread) {
  TBudgetState& state = State();
  const int64_t script = TRunWatch::ScriptTime();
  const int64_t charge = TRunCharge::Charged();
  const int64_t work = TRunWatch::WorkTime();
  const bool callerInEngine = TRunWatch::SetInEngine(false);
  if (state.runs.empty()) {
    state.closing = false;
    state.runs.push_back({{script, script + state.limit * kNanosecondsPerMs},
                          {charge, charge + state.chargeLimit * kNanosecondsPerMs},
                          {work, work + state.backstop * kNanosecondsPerMs},
                          callerInEngine});
    TRunWatch::RunStarted(&TRunBudget::Hook, Tick(), kInterruptCheck);
  } else {
    const TRun& outer = state.runs.back();
    state.runs.push_back({outer.script.Inner(script, ScriptReserve()),
                          outer.charge.Inner(charge, ChargeReserve()), outer.work.Inner(work, WorkReserve()),
                          callerInEngine});
  }
  state.threads.push_back(thread);
  TellWatch();
}

void TRunBudget::End() {
  TBudgetState& state = State();
  state.threads.pop_back();
  const TRun run = state.runs.back();
  state.runs.pop_back();
  const int64_t scriptLate = TRunWatch::ScriptTime() - run.script.end;
  const int64_t chargeLate = TRunCharge::Charged() - run.charge.end;
  const int64_t workLate = TRunWatch::WorkTime() - run.work.end;
  for (TRun& outer : state.runs) {
    outer.script.Forgive(scriptLate);
    outer.charge.Forgive(chargeLate);
    outer.work.Forgive(workLate);
  }
  TellWatch();
  TRunWatch::SetInEngine(run.callerInEngine);
  if (state.runs.empty()) TRunWatch::RunEnded();
}

bool TRunBudget::IsRunning() {
  return !State().runs.empty();
}

TRunBudget::TOnThread::TOnThread(lua_State* thread) : mPushed(thread && IsRunning()) {
  if (!mPushed) return;
  State().threads.push_back(thread);
  TRunWatch::SetThread(thread);
}

TRunBudget::TOnThread::~TOnThread() {
  if (!mPushed) return;
  State().threads.pop_back();
  TellWatch();
}

lua_State* TRunBudget::CurrentThread() {
  const std::vector<lua_State*>& threads = State().threads;
  return threads.empty() ? nullptr : threads.back();
}

bool TRunBudget::IsSpent() {
  return IsSpentNow();
}

bool TRunBudget::Look() {
  if (TRunWatch::TakeLookDue()) CheckInterrupt();
  return IsSpentNow();
}

void TRunBudget::CheckPoint(lua_State* L) {
  if (!TRunWatch::TakeLookDue()) return;
  CheckInterrupt();
  if (IsSpentNow()) RaiseStop(L);
}

str TRunBudget::StopText() {
  const TBudgetState& state = State();
  if (state.closing) return "stopped: the game is closing";
  if (state.runs.empty()) return "stopped";
  if (TRunCharge::IsPast()) {
    const TSpan& charge = state.runs.back().charge;
    return str::getFormatted("stopped after asking the engine for %.1f s of work without waiting",
                             double(TRunCharge::Charged() - charge.start) / 1e9);
  }
  if (IsPastBackstop()) {
    const TSpan& work = state.runs.back().work;
    return str::getFormatted("stopped after working for %.1f s in engine functions without waiting",
                             double(TRunWatch::WorkTime() - work.start) / 1e9);
  }
  const TSpan& script = state.runs.back().script;
  return str::getFormatted("stopped after running for %.1f s without waiting",
                           double(TRunWatch::ScriptTime() - script.start) / 1e9);
}

int TRunBudget::RaiseStop(lua_State* L) {
  const str text = StopText();
  if (State().stopObserver) State().stopObserver(text);
  return hmLua::ScriptError(L, "%s", text.c_str());
}

void TRunBudget::StopSoon(lua_State* L) {
  if (IsSpent()) lua_sethook(L, &TRunBudget::Hook, LUA_MASKCOUNT, 1);
}

void TRunBudget::Hook(lua_State* L, lua_Debug*) {
  // A look is one call: the watch sets the hook again when it pokes next.
  lua_sethook(L, nullptr, 0, 0);
  CheckInterrupt();
  if (IsSpentNow()) RaiseStop(L);
}

void TRunBudget::SetLimit(uint32_t milliseconds) {
  State().limit = milliseconds > 0 ? milliseconds : kLimit;
}

uint32_t TRunBudget::GetLimit() {
  return State().limit;
}

void TRunBudget::SetChargeLimit(uint32_t milliseconds) {
  State().chargeLimit = milliseconds > 0 ? milliseconds : kChargeLimit;
}

uint32_t TRunBudget::GetChargeLimit() {
  return State().chargeLimit;
}

void TRunBudget::SetBackstop(uint32_t milliseconds) {
  State().backstop = milliseconds > 0 ? milliseconds : kBackstop;
}

void TRunBudget::SetInterruptCheck(bool (*check)()) {
  State().interruptCheck = check;
}

void TRunBudget::SetStopObserver(void (*observer)(const str& text)) {
  State().stopObserver = observer;
}
