#include "script/runbudget.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <vector>

#include "core/closing.h"
#include "script/luaboundary.h"
#include "script/runwatch.h"
#include "script/scripterror.h"

namespace {

constexpr int64_t Nanoseconds(uint32_t milliseconds) {
  return int64_t(milliseconds) * 1000000;
}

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

// The watch must catch a nested run well before the run around it ends (a quarter of the reserve), and
// look at closing often.
constexpr uint32_t TickFor(uint32_t limit) {
  return uint32_t(std::clamp<int64_t>(int64_t(limit) / TRunBudget::kReserveShare / 4, 1,
                                      TRunBudget::kInterruptCheck / 2));
}

struct TBudgetState {
  // The runs under way are the first TRunBudget::Depth(), the innermost last. Grown, never shrunk: a
  // run is written in place, with nothing to construct or copy.
  std::vector<TRun> runs;
  size_t made = 0;                  // runs.size()
  std::vector<lua_State*> threads;  // the thread running now last
  // The limits, in ms and in ns.
  uint32_t limit = TRunBudget::kLimit;
  uint32_t chargeLimit = TRunBudget::kChargeLimit;
  uint32_t tick = TickFor(TRunBudget::kLimit);
  int64_t limitNs = Nanoseconds(TRunBudget::kLimit);
  int64_t chargeLimitNs = Nanoseconds(TRunBudget::kChargeLimit);
  int64_t backstopNs = Nanoseconds(TRunBudget::kBackstop);
  bool closing = false;            // the game was asked to close during the outermost run
  int64_t lastInterruptCheck = 0;  // ms of wall-clock time
  int64_t lastEngineCheck = 0;     // ns of the processor time of the thread that runs scripts
  bool (*interruptCheck)() = nullptr;
  void (*stopObserver)(const str& text) = nullptr;
};

// Runs start and end at a high rate: no guard of a function's static on the way.
TBudgetState sState;

TBudgetState& State() {
  return sState;
}

// The innermost run under way; for a run under way only.
TRun& Innermost() {
  return sState.runs[TRunBudget::Depth() - 1];
}

// Wall-clock time, for how often the platform is asked whether the game is closing. The coarse clock is
// read in a few nanoseconds and is fine enough for that.
int64_t WallNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The thread running now, and the innermost run's ends, for the watch.
void TellWatch() {
  const TBudgetState& state = State();
  TRunWatch::SetThread(state.threads.empty() ? nullptr : state.threads.back());
  if (!TRunBudget::IsRunning()) {
    TRunCharge::SetEnd(TRunCharge::kNoEnd);
    return;
  }
  const TRun& run = Innermost();
  TRunWatch::SetEnds(run.script.end, run.work.end);
  TRunCharge::SetEnd(run.charge.end);
}

// Asks the platform whether the game is to close, at most every kInterruptCheck ms; what it has already
// told (a quit signal) is seen at once.
void CheckInterrupt() {
  TBudgetState& state = State();
  if (!state.interruptCheck || state.closing) return;
  if (TClosing::IsAsked()) {
    state.closing = true;
    return;
  }
  const int64_t now = WallNow();
  if (now - state.lastInterruptCheck < TRunBudget::kInterruptCheck) return;
  state.lastInterruptCheck = now;
  state.closing = state.interruptCheck();
}

bool IsPastBackstop() {
  return TRunBudget::IsRunning() && TRunWatch::WorkTime() >= Innermost().work.end;
}

// Past an end on a clock, or closing: what the watch's looks find, at times that depend on the machine.
// What the run asked of the engine is looked at only where the run asks it (ChargeCall) or after an
// error (IsSpent), so that the same call is stopped on every machine.
bool IsPastClock() {
  return TRunBudget::IsRunning() &&
         (State().closing || TRunWatch::ScriptTime() >= Innermost().script.end || IsPastBackstop());
}

bool IsSpentNow() {
  return IsPastClock() || (TRunBudget::IsRunning() && TRunCharge::IsPast());
}

// A check point of the engine's work for a script's call (TClosing::CheckPoint): the work ends there once
// the game is closing, its exception failing the call at the script's line with the stop's text.
void StopEngineWorkWhenClosing(bool waiting) {
  if (!TRunBudget::IsRunning() || !TRunWatch::IsInEngine()) return;
  TBudgetState& state = State();
  if (!state.interruptCheck) return;
  if (!state.closing && !TClosing::IsAsked() && !waiting) {
    // The window's close button is heard only by asking: every millisecond of this thread's work,
    // however busy the machine, at a cost of one percent at most; and at each look of a wait, which costs
    // no processor time.
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    const int64_t processor = int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (processor - state.lastEngineCheck < Nanoseconds(TRunBudget::kEngineInterruptCheck)) return;
    state.lastEngineCheck = processor;
  }
  state.closing = state.closing || TClosing::IsAsked() || state.interruptCheck();
  if (!state.closing) return;
  const str text = TRunBudget::StopText();
  if (state.stopObserver) state.stopObserver(text);
  throw std::runtime_error(text.c_str());
}

// A run inside the one under way: it ends a reserve before that one. Out of line, so that the outermost
// run's start, the common one, stays short.
[[gnu::noinline]] void BeginNested(TRun& run, const TRun& outer) {
  const TBudgetState& state = State();
  const int64_t script = TRunWatch::ScriptTime();
  const int64_t charge = TRunCharge::Charged();
  const int64_t work = TRunWatch::WorkTime();
  run.script = outer.script.Inner(script, state.limitNs / TRunBudget::kReserveShare);
  run.charge = outer.charge.Inner(charge, state.chargeLimitNs / TRunBudget::kReserveShare);
  run.work = outer.work.Inner(work, state.backstopNs / TRunBudget::kReserveShare);
  run.callerInEngine = TRunWatch::SetInEngine(false);
}

// Room for one more run and its thread, made before anything changes, as it may fail for want of
// memory. Out of line, so that the start of a run, which every pass of a waiting script makes, only looks.
[[gnu::noinline, gnu::cold]] void MakeRoom(TBudgetState& state) {
  if (TRunBudget::Depth() == state.made) {
    state.runs.emplace_back();
    state.made = state.runs.size();
  }
  std::vector<lua_State*>& threads = state.threads;
  if (threads.size() == threads.capacity()) threads.reserve(std::max<size_t>(8, threads.size() * 2));
}

}  // namespace

void TRunBudget::Begin(lua_State* thread) {
  TBudgetState& state = State();
  if (sDepth == state.made || state.threads.size() == state.threads.capacity()) MakeRoom(state);
  state.threads.push_back(thread);
  TRun& run = state.runs[sDepth];
  if (sDepth > 0) {
    BeginNested(run, state.runs[sDepth - 1]);
  } else {
    // Most runs: kept short, as a pass of every waiting script starts one.
    const int64_t script = TRunWatch::ScriptTime();
    const int64_t charge = TRunCharge::Charged();
    const int64_t work = TRunWatch::WorkTime();
    run.script = {script, script + state.limitNs};
    run.charge = {charge, charge + state.chargeLimitNs};
    run.work = {work, work + state.backstopNs};
    run.callerInEngine = TRunWatch::SetInEngine(false);
    state.closing = false;
    TRunWatch::RunStarted(&TRunBudget::Hook, state.tick, kInterruptCheck);
  }
  ++sDepth;
  TRunWatch::SetThread(thread);
  TRunWatch::SetEnds(run.script.end, run.work.end);
  TRunCharge::SetEnd(run.charge.end);
}

void TRunBudget::End() {
  TBudgetState& state = State();
  state.threads.pop_back();
  const TRun& run = state.runs[--sDepth];
  TRunWatch::SetInEngine(run.callerInEngine);
  if (sDepth == 0) {
    TRunWatch::SetThread(state.threads.empty() ? nullptr : state.threads.back());
    TRunCharge::SetEnd(TRunCharge::kNoEnd);
    TRunWatch::RunEnded();
    return;
  }
  const int64_t scriptLate = TRunWatch::ScriptTime() - run.script.end;
  const int64_t chargeLate = TRunCharge::Charged() - run.charge.end;
  const int64_t workLate = TRunWatch::WorkTime() - run.work.end;
  for (uint32_t outer = 0; outer < sDepth; ++outer) {
    state.runs[outer].script.Forgive(scriptLate);
    state.runs[outer].charge.Forgive(chargeLate);
    state.runs[outer].work.Forgive(workLate);
  }
  TellWatch();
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
  return IsPastClock();
}

void TRunBudget::CheckPoint(lua_State* L) {
  if (!TRunWatch::TakeLookDue()) return;
  CheckInterrupt();
  if (IsPastClock()) RaiseStop(L);
}

str TRunBudget::StopText() {
  const TBudgetState& state = State();
  if (state.closing) return "stopped: the game is closing";
  if (!IsRunning()) return "stopped";
  if (TRunCharge::IsPast()) {
    const TSpan& charge = Innermost().charge;
    return str::getFormatted("stopped after asking the engine for %.1f s of work without waiting",
                             double(TRunCharge::Charged() - charge.start) / 1e9);
  }
  if (IsPastBackstop()) {
    const TSpan& work = Innermost().work;
    return str::getFormatted("stopped after working for %.1f s in engine functions without waiting",
                             double(TRunWatch::WorkTime() - work.start) / 1e9);
  }
  const TSpan& script = Innermost().script;
  return str::getFormatted("stopped after running for %.1f s without waiting",
                           double(TRunWatch::ScriptTime() - script.start) / 1e9);
}

int TRunBudget::RaiseStop(lua_State* L) {
  const str text = StopText();
  if (State().stopObserver) State().stopObserver(text);
  return hmLua::ScriptError(L, "%s", text.c_str());
}

void TRunBudget::StopSoon(lua_State* L) {
  if (IsSpent()) lua_sethook(L, &TRunBudget::StopHook, LUA_MASKCOUNT, 1);
}

void TRunBudget::Hook(lua_State* L, lua_Debug*) {
  // A look is one call: the watch sets the hook again when it pokes next.
  lua_sethook(L, nullptr, 0, 0);
  hmLua::Guard(L, [L] {
    CheckInterrupt();
    if (IsPastClock()) RaiseStop(L);
  });
}

void TRunBudget::StopHook(lua_State* L, lua_Debug*) {
  lua_sethook(L, nullptr, 0, 0);
  hmLua::Guard(L, [L] {
    if (IsSpentNow()) RaiseStop(L);
  });
}

void TRunBudget::SetLimit(uint32_t milliseconds) {
  State().limit = milliseconds > 0 ? milliseconds : kLimit;
  State().limitNs = Nanoseconds(State().limit);
  State().tick = TickFor(State().limit);
}

uint32_t TRunBudget::GetLimit() {
  return State().limit;
}

void TRunBudget::SetChargeLimit(uint32_t milliseconds) {
  State().chargeLimit = milliseconds > 0 ? milliseconds : kChargeLimit;
  State().chargeLimitNs = Nanoseconds(State().chargeLimit);
}

uint32_t TRunBudget::GetChargeLimit() {
  return State().chargeLimit;
}

void TRunBudget::SetBackstop(uint32_t milliseconds) {
  State().backstopNs = Nanoseconds(milliseconds > 0 ? milliseconds : kBackstop);
}

void TRunBudget::SetInterruptCheck(bool (*check)()) {
  State().interruptCheck = check;
  TClosing::SetCheckPoint(check ? &StopEngineWorkWhenClosing : nullptr);
}

bool TRunBudget::IsClosing() {
  const TBudgetState& state = State();
  return state.interruptCheck && state.interruptCheck();
}

void TRunBudget::SetStopObserver(void (*observer)(const str& text)) {
  State().stopObserver = observer;
}
