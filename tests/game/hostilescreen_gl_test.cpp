// The real game started as a player starts it, with a screen file an attacker put loose in its data
// folder: a run of it that never ends is stopped and the game goes on to its menu, a loop of engine calls
// of any kind is stopped at its line, so is one of print or _ALERT whatever reads the game's output, what
// the engine holds for it stays bounded, and a quit signal ends the game while a run of it is under way.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/gameprocess.h"
#include "support/gltestdisplay.h"
#include "support/prefssandbox.h"
#include "support/tempdir.h"
#include "support/xdisplay.h"

namespace {

// The language screen, which a first start opens over the menu. Its first run spins fresh coroutines for
// ever, and leaves a command that opens it again a second after the flow is back at the menu, telling
// whether the menu is there; its second run spins string.upper over 16 MB for ever.
const char kHostileLanguageScreen[] = R"lua(
hostileRuns = (hostileRuns or 0) + 1
if hostileRuns == 1 then
  table.insert(gCommandQueue, function()
    Pause(1000)
    _ALERT("back at the menu: " .. tostring(EnableWindow("mainmenu_quit", true)))
    DoModal("scripts/language.lua")
  end)
  local function burn() for i = 1, 9000 do end end
  while true do coroutine.wrap(burn)() end
end
_ALERT("running again")
local s = string.rep("x", 16 * 2^20)
while true do local u = s:upper() end
)lua";

// The game installed in a folder of its own, its language screen replaced by the script, started for the
// first time (the player's folders are new).
class HostileGame {
 public:
  explicit HostileGame(const char* languageScreen, GameProcess::Reader output = GameProcess::Reader::kLog,
                       GameProcess::Reader errors = GameProcess::Reader::kLog) {
    mGame.WriteAsset("scripts/language.lua", languageScreen);
    if (!mGame.Start(output, errors)) ADD_FAILURE() << "the game did not start";
  }

  pid_t Pid() const { return mGame.Pid(); }
  std::string Log() const { return mGame.Log(); }
  // A file of the game's user folder.
  std::string UserFile(const char* name) const { return ReadWholeFile(mGame.SaveFolder() + "/" + name); }
  bool Logged(const char* text, int seconds = 240) const { return mGame.Logged(text, seconds); }
  // The most memory the game has held, in MB.
  double PeakMegabytes() const {
    std::ifstream status("/proc/" + std::to_string(mGame.Pid()) + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
  }
  // Waits as long as the given time for the game to end by itself; its exit status, or -1 when it did
  // not end (it is killed then).
  int WaitForEnd(int seconds) {
    const bool ended = mGame.WaitForEnd(seconds);
    const int status = mGame.Reap();
    return ended ? status : -1;
  }
  // Sends SIGTERM and waits up to four minutes for the game to end; its exit status, or -1 when it did
  // not end (it is killed then). The processor time it took from the signal on goes to *seconds.
  int Quit(double* seconds) {
    const double before = mGame.ProcessorSeconds();
    kill(mGame.Pid(), SIGTERM);
    const bool ended = mGame.WaitForEnd(240);
    *seconds = ended ? mGame.ProcessorSeconds() - before : 0;  // read before the game is reaped
    const int status = mGame.Reap();
    return ended ? status : -1;
  }

 private:
  GameProcess mGame;
};

// Keeps a screenshot of the game's window under the name.
void ExpectTheWindowShowsSomething(const HostileGame& game, const char* screenshot) {
  XDisplay display;
  int width = 0;
  const std::vector<unsigned long> windows = display.WindowsOf(game.Pid());
  const std::vector<TColor32> pixels =
      windows.empty() ? std::vector<TColor32>() : display.Pixels(windows.front(), &width);
  WriteScreenshotPixels(screenshot, width, pixels);
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [&](TColor32 c) {
    return c.Word() != pixels[0].Word();
  })) << "the game's window shows nothing";
}

TEST(GLHostileScreenTest, ARunawayScreenIsStoppedAndAQuitSignalEndsTheGameDuringOne) {
  HostileGame game(kHostileLanguageScreen);
  ASSERT_GT(game.Pid(), 0);
  // The first run is stopped, and the flow goes on to the menu.
  EXPECT_TRUE(game.Logged("language.lua:10: stopped after running for"));
  EXPECT_TRUE(game.Logged("back at the menu: true"));
  ExpectTheWindowShowsSomething(game, "hostilescreen_menu");

  // A quit signal during the second run ends the game: within a second of the game's own processor time,
  // however busy the machine keeps it waiting.
  EXPECT_TRUE(game.Logged("running again"));
  usleep(300000);
  double seconds = 0;
  const int status = game.Quit(&seconds);
  const std::string log = game.Log();
  EXPECT_EQ(status, 0) << log;
  EXPECT_LT(seconds, 2.0) << log;
  EXPECT_NE(log.find("stopped: the game is closing"), std::string::npos) << log;
  EXPECT_EQ(log.find("_is_not_found"), std::string::npos) << log;
}

// The language screen of a first start as the game ships it, then a command it queues: the command queues
// as many commands as it is given, each running for ever, posts as many messages as may wait, each of
// which the language box takes as the language chosen (a write of the settings), and runs until it is
// stopped. The OK button tells of its click.
std::string StormScreen(int commands) {
  return ReadWholeFile(HM_SOURCE_DIR "/assets/scripts/language.lua") + R"lua(
SetCommand("language_ok", function() _ALERT("the click was answered") ApplyLanguage() end)
table.insert(gCommandQueue, function()
  for i = 1, )lua" +
         std::to_string(commands) +
         R"lua( do table.insert(gCommandQueue, function() while true do end end) end
  local posted = 0
  while pcall(PostMessage, CreateNamedMessage(kButtonPress, "storm")) do posted = posted + 1 end
  _ALERT("posted " .. posted)
  while true do end
end)
PostMessage(CreateNamedMessage(kButtonPress, "go"))
)lua";
}

// Messages a stopped run left queued, each a write of the settings: the writes of a pass go out once, so
// the game works through them at once, answers a click and a quit signal, and writes its settings file
// far fewer times than it was asked.
TEST(GLHostileScreenTest, MessagesAStoppedRunLeftQueuedLeaveTheGameAnswering) {
  const std::string screen = StormScreen(0);
  HostileGame game(screen.c_str());
  ASSERT_GT(game.Pid(), 0);
  EXPECT_TRUE(game.Logged("posted 10000")) << game.Log();
  EXPECT_TRUE(game.Logged("stopped after running for")) << game.Log();
  {
    // The box may come on the screen only once the messages are worked through, and a click made before
    // that answers nothing: the test clicks again, as a player who saw nothing happen would, until one is
    // answered. The point is on the OK button and on none of the menu's under the box.
    const XDisplay display;
    const std::vector<unsigned long> windows = display.WindowsOf(game.Pid());
    ASSERT_FALSE(windows.empty());
    bool answered = false;
    for (int click = 0; click < 120 && !answered; ++click) {
      display.Click(windows.front(), 400, 455);
      answered = game.Logged("the click was answered", 2);
    }
    EXPECT_TRUE(answered) << game.Log();
  }
  ExpectTheWindowShowsSomething(game, "hostilescreen_storm");
  double seconds = 0;
  EXPECT_EQ(game.Quit(&seconds), 0) << game.Log();
  EXPECT_LT(seconds, 2.0) << game.Log();
  const uint32_t saves = SavesMade(game.UserFile("prefs.dat"));
  std::cout << "the settings were written " << saves << " times\n";
  EXPECT_GT(saves, 0u);
  EXPECT_LT(saves, 1000u);
}

// Commands a stopped run left queued, each running until it is stopped in turn, one at each wait of the
// flow that a message ends: a pass of the event loop runs few of them, and a quit signal ends the game
// within a second of its own processor time while they run, however slow or busy the machine.
TEST(GLHostileScreenTest, AQuitSignalEndsTheGameWhileCommandsAStoppedRunQueuedRun) {
  const std::string screen = StormScreen(10000);
  HostileGame game(screen.c_str());
  ASSERT_GT(game.Pid(), 0);
  EXPECT_TRUE(game.Logged("posted 10000")) << game.Log();
  // The command that queued them, then the first of them, stopped.
  const auto stops = [&] {
    const std::string log = game.Log();
    size_t count = 0;
    for (size_t at = log.find("stopped after running for"); at != std::string::npos;
         at = log.find("stopped after running for", at + 1))
      ++count;
    return count;
  };
  for (int poll = 0; poll < 12000 && stops() < 2; ++poll) usleep(50000);
  EXPECT_GE(stops(), 2u) << game.Log();
  double seconds = 0;
  EXPECT_EQ(game.Quit(&seconds), 0) << game.Log();
  EXPECT_LT(seconds, 2.0) << game.Log();
  EXPECT_NE(game.Log().find("stopped: the game is closing"), std::string::npos) << game.Log();
}

// Loops of engine calls, each a row of the language screen's table (the row's line is its index plus 3),
// run one after another as commands once the flow is at the menu. A screen a loop pushes is its
// hostileModal, popped before the next loop. What the game loads for a call is charged by its size.
struct EngineLoop {
  const char* name;
  const char* call;  // a Lua function, called again and again
  const char* stop;  // what the stop at the call's line says
  int stoppedAt;     // the call stopped, the same on every machine; 0 where it follows the windows the
                     // menu has
};

const EngineLoop kEngineLoops[] = {
    {"full screen on and off", "function() ToggleFullScreen() end", "stopped after asking the engine", 20},
    {"mute, the settings written", "function() ToggleSoundMute() end", "stopped after asking the engine",
     110},
    {"players made and deleted", "function() CreateNewUser('hostile'); DeleteUser(GetNumUsers() - 1) end",
     "stopped after asking the engine", 53},
    {"a screen of texts built and popped",
     "function() local t = {} hostileModal = PushModal('built') for j = 1, 200 do "
     "t[j] = Text { name = 't' .. j, x = 0, y = j, w = 100, h = 20, label = 'x' } end "
     "MakeDialog(t) DoPopModal(hostileModal) end",
     "GenericCreate: the most windows there may be (20000) exist", 0},
    {"windows fitted to their children", "function() DoFitToChildren() end",
     "stopped after asking the engine", 0},
    {"the language loaded", "function() InitializeLanguage() end", "stopped after asking the engine", 106},
    {"messages posted", "function() PostMessage(CreateNamedMessage(3, 'm')) end",
     "PostMessage: 10000 messages wait to be delivered; no more are queued", 10001},
    // Each call loads a picture no window holds (a name with options of its own is a picture of its own):
    // charged as its pixels are decoded.
    {"the game's largest pictures set in turn on one window",
     "function() if not hostileModal then hostileModal = PushModal('pictures') MakeDialog { Bitmap { name = "
     "'hostile_picture' } } end _SetBitmap('hostile_picture', hostilePictures[hostileCalls % 12 + 1], 1) end",
     "stopped after asking the engine", 93},
    {"a screen of one of them, new each time, built and popped",
     "function() local id = PushModal('picture') MakeDialog { Bitmap { name = 'hostile_picture', image = "
     "hostilePictures[hostileCalls % 12 + 1] .. '?' .. hostileCalls } } DoPopModal(id) end",
     "stopped after asking the engine", 92},
    {"a screen of 200,000 windows",
     "function() hostileModal = PushModal('many') local t = {} for j = 1, 2e5 do t[j] = Window { name = 'w', "
     "w = 10, h = 10 } end MakeDialog(t) end",
     "GenericCreate: the most windows there may be (20000) exist", 1},
};

// The game's largest pictures, the chefs' characters of 0.5 to 0.85 million pixels.
std::string PictureList() {
  std::string lua = "hostilePictures = {";
  for (const char* chef : {"french/fr", "italian/it", "asian/jp"}) {
    for (const char* pose : {"happy_02", "idle_02", "sad_03", "happy_03"})
      lua += std::string(" 'characters/") + chef + "_" + pose + ".png',";
  }
  return lua + " }";
}

// The language screen: the table of loops, then the commands that run them in turn, each after a pause
// that lets the game answer, telling the call that was stopped and how long its loop took.
std::string EngineLoopScreen() {
  std::string lua = "hostileCalls = 0 " + PictureList() + "\nlocal loops = {\n";
  for (const EngineLoop& loop : kEngineLoops) lua += std::string("  ") + loop.call + ",\n";
  lua += R"lua(}
local started
local function Run(i)
  Pause(300)
  if hostileModal then DoPopModal(hostileModal); hostileModal = nil end
  if i > 1 then
    _ALERT(string.format("loop %d stopped at call %d after %d ms", i - 1, hostileCalls, GetTimer() - started))
  end
  if not loops[i] then
    _ALERT("back at the menu: " .. tostring(EnableWindow("mainmenu_quit", true)))
    return
  end
  table.insert(gCommandQueue, function() Run(i + 1) end)
  local loop = loops[i]
  hostileCalls, started = 0, GetTimer()
  while true do hostileCalls = hostileCalls + 1; loop() end
end
table.insert(gCommandQueue, function() Run(1) end)
PostMessage(CreateCloseMessage())
)lua";
  return lua;
}

// Whatever engine function a screen script calls without end, waiting on a device or building, the loop is
// stopped at its line, at a call that depends only on what the calls ask (so a machine slowed to a twentieth
// stops the same one); what the engine holds for it stays bounded, and the game answers and quits.
TEST(GLHostileScreenTest, LoopsOfEngineCallsAreStoppedAtTheirLine) {
  const std::string screen = EngineLoopScreen();
  HostileGame game(screen.c_str());
  ASSERT_GT(game.Pid(), 0);
  // Each loop takes a few seconds of an idle machine; a busy or slow one may take many times that.
  EXPECT_TRUE(game.Logged("back at the menu: true", 600)) << game.Log();
  const std::string log = game.Log();
  for (size_t row = 0; row < std::size(kEngineLoops); ++row) {
    const EngineLoop& loop = kEngineLoops[row];
    SCOPED_TRACE(loop.name);
    const std::string line = "language.lua:" + std::to_string(row + 3) + ": ";
    EXPECT_NE(log.find(line + loop.stop), std::string::npos) << log;
    const std::string told = "loop " + std::to_string(row + 1) + " stopped at call ";
    const size_t at = log.find(told);
    ASSERT_NE(at, std::string::npos) << log;
    std::cout << loop.name << ": " << log.substr(at, log.find('\n', at) - at) << "\n";
    if (loop.stoppedAt) {
      EXPECT_EQ(std::stoi(log.substr(at + told.size())), loop.stoppedAt);
    }
  }
  std::cout << "the game's peak memory: " << game.PeakMegabytes() << " MB\n";
#ifndef __SANITIZE_ADDRESS__
  // The sanitizers' own bookkeeping of memory comes on top of it.
  EXPECT_LT(game.PeakMegabytes(), 400);
#endif
  ExpectTheWindowShowsSomething(game, "hostilescreen_loops");
  double seconds = 0;
  EXPECT_EQ(game.Quit(&seconds), 0) << game.Log();
}

// Loops of print and _ALERT, each in a run of its own, then lines that tell whether print's and the log's
// keep their order; then the game quits, if asked to (a reader that takes long to read what the game
// queued would not get it all: the game waits a moment at most as it ends).
std::string OutputLoopScreen(bool quit) {
  return std::string("hostileQuit = ") + (quit ? "true" : "false") + R"lua(
local loops = {
  function() print("hostile") end,
  function() _ALERT("hostile") end,
}
local told, stoppedAt = {}, {}
function LuaErrorMessage(message) table.insert(told, message) end
local function Run(i)
  Pause(300)
  if i > 1 then table.insert(stoppedAt, hostileCalls) end
  if not loops[i] then
    print("in order: 1") _ALERT("in order: 2") print("in order: 3")
    -- Last, so that a reader too slow for the loops' lines still gets them.
    _ALERT("told: " .. table.concat(told, " | "))
    _ALERT("loops stopped at calls " .. table.concat(stoppedAt, " "))
    _ALERT("back at the menu: " .. tostring(EnableWindow("mainmenu_quit", true)))
    if hostileQuit then PostMessage(CreateNamedMessage(kQuitNow, "")) end
    return
  end
  Pause(1)  -- the loop's run asks for nothing else; no command is queued to run at this wait
  table.insert(gCommandQueue, function() Run(i + 1) end)
  hostileCalls = 0
  while true do hostileCalls = hostileCalls + 1; loops[i]() end
end
table.insert(gCommandQueue, function() Run(1) end)
PostMessage(CreateCloseMessage())
)lua";
}

// The log without the loops' lines, each line ended by a line break.
std::string Told(const std::string& log) {
  std::istringstream lines(log);
  std::string told;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a terminal's line end
    if (line.find("hostile") == std::string::npos) told += line + "\n";
  }
  return told;
}

// What reads the game's output and its log in a row of the table.
struct OutputReaders {
  const char* name;
  GameProcess::Reader output, errors;
};

using Reader = GameProcess::Reader;
const OutputReaders kOutputReaders[] = {
    {"a file", Reader::kLog, Reader::kLog},
    {"print's to /dev/null", Reader::kNull, Reader::kLog},
    {"print's to a pipe never read", Reader::kPipeNeverRead, Reader::kLog},
    {"print's to a terminal never read", Reader::kTerminalNeverRead, Reader::kLog},
    {"a pipe read slowly", Reader::kPipeReadSlowly, Reader::kPipeReadSlowly},
    {"a terminal read slowly", Reader::kTerminalReadSlowly, Reader::kTerminalReadSlowly},
    {"a pipe never read", Reader::kPipeNeverRead, Reader::kPipeNeverRead},
};

// A loop of print, and one of _ALERT, is stopped at its line at the same call whatever reads the game's
// output and its log, read slowly or never: the game never waits for its reader. (The calls depend on
// what each line is charged.) Where the log is read, print's lines and the log's keep their order, and
// a quit signal ends the game; where it is never read, the game's quitting by itself tells that the loops
// were stopped.
TEST(GLHostileScreenTest, LoopsOfPrintAndAlertAreStoppedWhateverReadsTheOutput) {
  for (const OutputReaders& readers : kOutputReaders) {
    SCOPED_TRACE(readers.name);
    const bool logRead = readers.errors != Reader::kPipeNeverRead;
    HostileGame game(OutputLoopScreen(!logRead).c_str(), readers.output, readers.errors);
    ASSERT_GT(game.Pid(), 0);
    if (!logRead) {
      EXPECT_EQ(game.WaitForEnd(600), 0);
      continue;
    }
    EXPECT_TRUE(game.Logged("back at the menu: true", 600)) << Told(game.Log());
    const std::string log = game.Log();
    for (const char* told :
         {"language.lua:3: stopped after asking the engine",
          "language.lua:4: stopped after asking the engine", "loops stopped at calls 225470 245340\n"}) {
      EXPECT_NE(Told(log).find(told), std::string::npos) << told << "\n" << Told(log);
    }
    if (readers.output == readers.errors) {
      const size_t first = log.find("in order: 1"), second = log.find("in order: 2");
      EXPECT_LT(first, second) << Told(log);
      EXPECT_LT(second, log.find("in order: 3")) << Told(log);
    }
    double seconds = 0;
    EXPECT_EQ(game.Quit(&seconds), 0) << Told(game.Log());
  }
}
}  // namespace
