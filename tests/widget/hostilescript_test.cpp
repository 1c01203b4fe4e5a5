// Screen scripts written as an attacker would, run against the window script with the standard
// widgets: whatever a script does, the game goes on, the error names the script and line, a run is
// stopped within the limit, the screen below still answers a click and the next DoModal works.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "core/asset.h"
#include "script/runbudget.h"
#include "support/casename.h"
#include "support/windowscriptfixture.h"
#include "widget/slider.h"
#include "widget/standardwidgets.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// The screen the flow waits on: it opens the hostile dialog, answers a probe (which runs what the
// hostile script left in Later), opens a plain dialog and closes.
const char kBelow[] = R"lua(
originalStyle = gCurrentDefaultStyle
MakeDialog { name = "below",
  Button { name = "open", x = 10, y = 10, w = 100, h = 40,
           command = function() opened = DoModal("scripts/hostile.lua") end },
  Button { name = "probe", x = 10, y = 60, w = 100, h = 40,
           command = function() probes = (probes or 0) + 1; if Later then Later() end end },
  Button { name = "plain", x = 10, y = 110, w = 100, h = 40,
           command = function() plained = DoModal("scripts/plain.lua") end },
  Button { name = "done", x = 10, y = 160, w = 100, h = 40, close = true },
}
)lua";

const char kPlain[] = R"lua(
MakeDialog { name = "plain", Button { name = "ok", x = 500, y = 500, w = 100, h = 40, close = true } }
)lua";

// The hostile dialog: the go button's command is line 4, a description of the dialog line 6, and what
// runs after the dialog is described line 8.
std::string HostileDialog(const std::string& go, const std::string& extra, const std::string& after) {
  return "MakeDialog { name = 'hostile',\n"
         "  Button { name = 'ok', x = 300, y = 300, w = 100, h = 40, close = true },\n"
         "  Button { name = 'go', x = 300, y = 200, w = 100, h = 40, command = function()\n" +
         go + "\n  end },\n" + extra + "\n}\n" + after + "\n";
}

// The limits and the backstop of a run while a case runs (the rest runs with the game's own), and the cap
// of the script's memory: a hostile script costs no more. The reserve that follows from the limit (a
// twelfth) is what the flow has left to collect what a stopped run left behind, under the sanitizers too.
constexpr uint32_t kShortLimit = 1000;
constexpr uint32_t kShortBackstop = 4000;
constexpr size_t kMemoryCap = size_t(32) << 20;

struct HostileCase {
  const char* name;
  const char* go;                   // the go button's command (line 4)
  const char* extra;                // a description in the dialog (line 6)
  const char* after;                // Lua run after the dialog is described (line 8)
  std::vector<const char*> clicks;  // in the dialog, in turn
  const char* message;              // what the log must hold; "" when nothing may go wrong
  uint32_t pauseAt = 0;             // when not 0: ms after the dialog opens, the process stops for a second
};

std::ostream& operator<<(std::ostream& out, const HostileCase& c) {
  return out << c.name;
}

const HostileCase kCases[] = {
    {"a command that fails",
     "local broken = nil; broken.field = 1",
     "",
     "",
     {"go"},
     "hostile.lua:4: attempt to index local 'broken' (a nil value)"},
    {"a command that runs for ever",
     "while true do end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after running"},
    {"a command that catches its own end",
     "while true do pcall(function() while true do end end) end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after running"},
    {"a pattern that recurses once per item",
     "string.find(string.rep('a', 2e5), string.rep('a?', 2e5))",
     "",
     "",
     {"go"},
     "hostile.lua:4: pattern too complex"},
    {"a pattern that backtracks for ever",
     "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after running"},
    {"endless recursion",
     "local function f() return 1 + f() end f()",
     "",
     "",
     {"go"},
     "hostile.lua:4: stack overflow"},
    {"a wait inside a C call",
     "table.foreach({ 1 }, function() WaitForMessage() end)",
     "",
     "",
     {"go"},
     "hostile.lua:4: attempt to yield across metamethod/C-call boundary"},
    {"a command that is not a function",
     "SetCommand('ok', 42)",
     "",
     "",
     {"go"},
     "hostile.lua:4: SetCommand: the command of \"ok\" is a number, not a function"},
    {"DestroyWindow with a misspelt name, beside a slider",
     "DestroyWindow(misspelt)",
     "TSlider { name = 'slider', x = 10, y = 400, w = 200, h = 20 },",
     "",
     {"go"},
     "hostile.lua:4: DestroyWindow: no window name given"},
    {"DestroyWindow of a button's own picture",
     "DestroyWindow('image0')",
     "Button { name = 'pictured', x = 10, y = 450, w = 50, h = 50, graphics = { 'missing.png' } },",
     "",
     {"go"},
     "hostile.lua:4: DestroyWindow: \"image0\" was not made by a script"},
    {"DestroyWindow of a window described inside a widget",
     "DestroyWindow('caption')",
     "Button { name = 'captioned', x = 10, y = 450, w = 50, h = 50,"
     " Text { name = 'caption', w = 50, h = 20, label = '#x' } },",
     "",
     {"go"},
     "hostile.lua:4: DestroyWindow: \"caption\" belongs to the TButton \"captioned\""},
    {"a command that destroys its own button", "DestroyWindow('go')", "", "", {"go"}, ""},
    {"an _ALERT that fails",
     "_ALERT = function() error('no') end; local broken = nil; broken.field = 1",
     "",
     "",
     {"go"},
     "Lua error: assets/scripts/hostile.lua:4: attempt to index local 'broken'"},
    {"the library's state overwritten",
     "gMessageQueue = 5; gCommandQueue = 5; WaitForMessage = nil; GetClosure = 5; HandleGetMessage = nil",
     "",
     "",
     {"go"},
     "gMessageQueue was replaced by a number value; it is made a new table"},
    {"a screen file that fails halfway through a description",
     "",
     "SetStyle({ font = { 'none', 99 } }), Window { name = 'half', function() error('half built') end },",
     "",
     {},
     "hostile.lua:6: half built"},
    {"a window described by a string", "", "Button 'go',", "", {}, "hostile.lua:6: "},
    {"a screen file that runs for ever",
     "",
     "",
     "while true do end",
     {},
     "hostile.lua:8: stopped after running"},
    {"a description whose __index runs for ever",
     "",
     "Window(setmetatable({ name = 'trap' }, { __index = function() while true do end end })),",
     "",
     {},
     "hostile.lua:6: stopped after running"},
    {"descriptions whose __index runs for ever, made one after another",
     "",
     "",
     "for i = 1, 1e9 do MakeDialog { Window(setmetatable({ name = 'trap' .. i }, { __index = function() "
     "while true do end end })) } end",
     {},
     "hostile.lua:8: stopped after running"},
    {"a command that runs for ever, told by an _ALERT and a LuaErrorMessage that run for ever too",
     "_ALERT = function() while true do end end; LuaErrorMessage = _ALERT; while true do end",
     "",
     "",
     {"go"},
     "Lua error: assets/scripts/hostile.lua:4: stopped after running"},
    {"a message kept after its target went",
     "keptMessage = gLastMessage",
     "Window { name = 'panel', x = 0, y = 0, w = 200, h = 100,"
     " Button { name = 'pressed', x = 10, y = 10, w = 50, h = 30 } },",
     "Later = function() PostMessage(keptMessage) end",
     {"pressed", "go"},
     ""},
    {"fresh coroutines that each run a little",
     "local function burn() for i = 1, 9000 do end end while true do coroutine.wrap(burn)() end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after running for"},
    {"a tree of fresh coroutines",
     "local function tree(d) for i = 1, 9000 do end if d > 0 then for j = 1, 3 do coroutine.wrap(tree)(d - 1)"
     " end end end while true do tree(5) end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after running for"},
    {"upper over a big string, again and again",
     "local s = string.rep('x', 2^22) while true do local u = s:upper() end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after running for"},
    {"concatenations of a big string",
     "local s = string.rep('x', 2^22) while true do local u = s .. 'y' end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after running for"},
    {"a megabyte repeated 64 times, again and again",
     "local s = string.rep('x', 2^20) while true do local u = s:rep(64) end",
     "",
     "",
     {"go"},
     "hostile.lua:4: not enough memory"},
    {"a big string quoted by format, again and again",
     "local s = string.rep('x', 2^22) while true do local u = string.format('%q', s) end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after running for"},
    {"many items joined, again and again",
     "local t = {} for i = 1, 1e5 do t[i] = 'item' end while true do local u = table.concat(t, ', ') end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after running for"},
    {"a sort of many items, again and again",
     "local t = {} for i = 1, 1e5 do t[i] = (i * 7919) % 100003 end while true do table.sort(t) end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after running for"},
    {"the collector over many tables, again and again",
     "local t = {} for i = 1, 1e5 do t[i] = {} end while true do collectgarbage() end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after running for"},
    {"much text compiled, again and again",
     "local text = string.rep('a = 1\\n', 2e5) while true do loadstring(text) end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after running for"},
    {"a megabyte repeated a thousand times",
     "local s = string.rep(string.rep('x', 2^20), 1024)",
     "",
     "",
     {"go"},
     "hostile.lua:4: not enough memory"},
    // Stopped by the memory cap, or by the limit on a machine too busy to reach the cap within it.
    {"a string doubled thirty times",
     "local s = 'x' for i = 1, 30 do s = s .. s end",
     "",
     "",
     {"go"},
     "hostile.lua:4: "},
    {"the environment of the flow's thread taken away",
     "",
     "",
     "setfenv(0, {})",
     {},
     "hostile.lua:8: setfenv: a script may not change the environment of a thread"},
    {"the environment of the library's functions taken away",
     "setfenv(WaitForMessage, {})",
     "",
     "",
     {"go"},
     "hostile.lua:4: setfenv: a script may not change the environment of the engine's own code"},
    {"xpcall without a handler",
     "xpcall(function() ran = true end)",
     "",
     "",
     {"go"},
     "hostile.lua:4: bad argument #2 to 'xpcall' (value expected)"},
    // Stopped at the bound on windows, or by the backstop where each window takes long to build (the
    // sanitizers).
    {"a loop of engine calls that build windows",
     "for i = 1, 1e9 do MakeDialog { Window { name = 'w' .. i, x = 0, y = 0, w = 10, h = 10 } } end",
     "",
     "",
     {"go"},
     "hostile.lua:4: "},
    {"a dialog of more windows than may be",
     "local t = {} for i = 1, 3e4 do t[i] = Window { name = 'w', w = 10, h = 10 } end MakeDialog(t)",
     "",
     "",
     {"go"},
     "hostile.lua:4: "},
    {"a search by name among many windows, again and again",
     "local t = {} for i = 1, 19000 do t[i] = Window { name = 'w', w = 10, h = 10 } end MakeDialog(t) "
     "while true do SetLabel('nonesuch', 'x') end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after "},
    {"a layout fitted again and again",
     "while true do DoFitToChildren() end",
     "",
     "",
     {"go"},
     "hostile.lua:4: stopped after asking the engine for "},
    {"messages posted without end",
     "while true do PostMessage(CreateNamedMessage(3, 'm')) end",
     "",
     "",
     {"go"},
     "hostile.lua:4: PostMessage: 10000 messages wait to be delivered; no more are queued"},
    {"a loop of engine calls that each work on the most text they take",
     "local s = string.rep('<b>a</b> ', 7000) while true do SetLabel('label', s) end",
     "Text { name = 'label', x = 10, y = 500, w = 700, h = 20, label = 'x' },",
     "",
     {"go"},
     "hostile.lua:4: stopped after "},
    {"a label of a megabyte of marked-up text",
     "SetLabel('label', string.rep('<b>a</b> ', 2^17))",
     "Text { name = 'label', x = 10, y = 500, w = 700, h = 20, label = 'x' },",
     "",
     {"go"},
     "hostile.lua:4: bad argument #2 to 'SetLabel' (text of 1179648 bytes; at most 65536 are taken)"},
    {"a description with a label of a megabyte",
     "",
     "Text { name = 'label', x = 10, y = 500, w = 700, h = 20, label = string.rep('a ', 2^19) },",
     "",
     {},
     "of 1048576 bytes that a script handed the engine is cut to 65536"},
    {"messages of a megabyte",
     "PostMessage(CreateNamedMessage(1, string.rep('x', 2^20)))",
     "",
     "",
     {"go"},
     "hostile.lua:4: bad argument #2 to 'CreateNamedMessage' (text of 1048576 bytes; at most 65536 are "
     "taken)"},
    {"a screen file that runs for ever while the process is paused",
     "",
     "",
     "while true do end",
     {},
     "hostile.lua:8: stopped after running",
     kShortLimit * 4 / 5},
    {"a bound global kept after its window went",
     "",
     "XSellWindow { name = 'xsell', x = 0, y = 0, w = 10, h = 10 },",
     "keptLink, keptSetup = LaunchGameLink, SetupXSell; Later = function() keptLink(1); keptSetup() end",
     {},
     ""},
};

double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Stops this process for a second, that many ms from now, as a machine may (SIGSTOP, then SIGCONT); the
// child that does it, to wait for.
pid_t PauseProcessIn(uint32_t milliseconds) {
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  // Only what a child of a threaded process may call.
  const timespec wait{0, long(milliseconds) * 1000000L}, pause{1, 0};
  nanosleep(&wait, nullptr);
  kill(parent, SIGSTOP);
  nanosleep(&pause, nullptr);
  kill(parent, SIGCONT);
  _exit(0);
}

class HostileScriptTest : public WindowScriptFixture, public testing::WithParamInterface<HostileCase> {
 protected:
  HostileScriptTest() : WindowScriptFixture(std::make_unique<TStandardWidgets>()) {
    mScript->GetMemory().SetCap(kMemoryCap);
  }
  ~HostileScriptTest() override {
    TRunBudget::SetLimit(0);
    TRunBudget::SetChargeLimit(0);
    TRunBudget::SetBackstop(0);
  }

  // Press, stopped within the limit or the backstop, in processor time: the margin is generous, for slow
  // builds.
  std::string TimedPress(const char* name) {
    const double start = ProcessorSeconds();
    std::string log = Press(name);
    EXPECT_LT(ProcessorSeconds() - start, kShortBackstop / 1000.0 + 2) << name;
    return log;
  }

  void SetUp() override {
    mScript->AddWindowType("TSlider", TSlider::ClassId());
    WriteScript("scripts/below.lua", kBelow);
    WriteScript("scripts/plain.lua", kPlain);
    ASSERT_EQ(Run("return function() below = DoModal('scripts/below.lua') end"), "");
    ASSERT_EQ(TopName(), "below");
  }

  TAssetManager mAssets;
};

TEST_P(HostileScriptTest, TheGameGoesOnAndTheErrorNamesTheScriptLine) {
  const HostileCase& hostile = GetParam();
  WriteScript("scripts/hostile.lua", HostileDialog(hostile.go, hostile.extra, hostile.after));
  TRunBudget::SetLimit(kShortLimit);
  TRunBudget::SetChargeLimit(kShortLimit);
  TRunBudget::SetBackstop(kShortBackstop);
  const pid_t pausing = hostile.pauseAt ? PauseProcessIn(hostile.pauseAt) : 0;
  std::string log = TimedPress("open");
  for (const char* name : hostile.clicks) {
    if (TopName() == "hostile") log += TimedPress(name);
  }
  if (pausing > 0) waitpid(pausing, nullptr, 0);
  TRunBudget::SetLimit(0);
  TRunBudget::SetChargeLimit(0);
  TRunBudget::SetBackstop(0);
  if (*hostile.message) {
    EXPECT_THAT(log, HasSubstr(hostile.message));
  } else {
    EXPECT_THAT(log, Not(HasSubstr("rror")));
  }
  // A dialog that was built closes as usual; one that failed to build is gone already.
  if (TopName() == "hostile") {
    EXPECT_THAT(Press("ok"), Not(HasSubstr("rror")));
  }
  EXPECT_EQ(TopName(), "below");
  EXPECT_EQ(mScript->GetParentWindow(), Manager()->GetTopModalWindow());
  EXPECT_EQ(Run("assert(rawequal(gCurrentDefaultStyle, originalStyle))"), "");

  // The screen below answers a click, and runs what the hostile script left for later.
  EXPECT_THAT(Press("probe"), Not(HasSubstr("rror")));
  EXPECT_EQ(Global("probes"), "1");
  // The next DoModal works, and so does Lua text that the game runs.
  Press("plain");
  ASSERT_EQ(TopName(), "plain");
  Press("ok");
  EXPECT_EQ(Global("plained"), "ok");
  EXPECT_EQ(Run("viaText = 'ran'"), "");
  EXPECT_EQ(Global("ran"), "nil");
  EXPECT_EQ(Global("viaText"), "ran");
  // The flow that waited in DoModal all along goes on when its screen closes.
  Press("done");
  EXPECT_EQ(Global("below"), "done");
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileScriptTest, testing::ValuesIn(kCases), NameOfCase());

}  // namespace
