// What each engine call a script can make costs, beside what it is charged (TRunCharge): the real game,
// walked to each screen that binds functions of its own, and to a sprite and a particle system of the
// game's (each runs its scripts in a state of its own), runs every case below as the game runs that
// state's scripts, and the table printed at the end gives each call's cost on this machine (the lowest
// processor time of the whole process over several runs: on an idle machine the game waits that long),
// its charge and their ratio, "missed" where the cost is over ten times the charge, or where the time
// the thread that runs scripts spent blocked runs past twice the cost and the cost and blocked time
// together past ten times the charge (a call that waits for something, a disk, the display or whatever
// reads the game's output, must be charged for its wait too). print is measured with the game's output
// read each way it may be: a file, /dev/null, a pipe or a terminal read as it comes, a pipe read slowly
// and one never read, a terminal never read, a pipe whose reader has gone and an output that takes
// nothing. The C functions of each state (its globals, the functions of its global tables and the
// metamethods of its metatables) and the window types are read from the state at each station and after
// each case, not listed here by hand: one that no case measures is named and fails the benchmark too, as
// does a case that fails or is stopped. The library's functions that do no engine work, and a particle
// system's operations, are the script's own time (its script clock) and are only named. Cases ask with
// the sizes the game ships and the largest the readers accept. Exit status 0 when every call is within
// ten times its charge, waits included. Run it on a quiet machine (a busy one makes calls cost more, but
// fails none for its waits):
//   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" build/bench/bench_scriptcharge
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/output.h"
#include "core/runcharge.h"
#include "file/file.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "script/runbudget.h"
#include "script/script.h"
#include "sprite/animatedsprite.h"
#include "sprite/animatedtexture.h"
#include "support/animationfiles.h"
#include "support/gamerun.h"
#include "support/goal.h"
#include "support/imagefiles.h"
#include "support/soundfixtures.h"
#include "toolkit/particle/luaparticlesystem.h"
#include "toolkit/state/state.h"
#include "toolkit/transition/transitionmanager.h"
#include "window/windowmanager.h"
#include "window/windowscriptbase.h"

extern char** environ;

namespace {

using namespace gamewalk;

constexpr double kGoalRatio = 10;
// A case whose thread that runs scripts is blocked (neither running nor waiting for a processor) for over
// this many times its processor time waits for something: its processor and blocked time together are
// held to the goal.
constexpr double kWaitFactor = 2;
// Runs of each case measured; the lowest cost counts.
constexpr int kRuns = 5;
// A run asks for about this much of the machine, in µs, and at most this share of its charge limit.
constexpr double kRunTarget = 30000;
constexpr int64_t kRunChargeMost = 1000000000;  // ns
constexpr uint32_t kPause = 30;                 // ms the game has between two runs
constexpr int64_t kReadyWait = 60000;           // ms a case waits at most for the game to be ready for a run

// What reads the game's standard output while a case runs: the bench's own (where the table goes), or
// one of the ways a player's may be read, or none.
enum class TReader {
  kBench,
  kFile,
  kNull,
  kPipe,
  kSlowPipe,
  kPipeNeverRead,
  kPipeGone,
  kTerminal,
  kTerminalNeverRead,
  kRefused,
};

// One measured call: a Lua statement run `count` times in a run, i counting from 1.
struct TCase {
  TCase(std::string calls, std::string what, std::string statement, int most = 1000, std::string setup = "",
        std::string teardown = "")
      : calls(std::move(calls)),
        what(std::move(what)),
        statement(std::move(statement)),
        most(most),
        setup(std::move(setup)),
        teardown(std::move(teardown)) {}

  std::string calls;      // the C functions it measures, separated by blanks
  std::string what;       // what it asks, for the table
  std::string statement;  // Lua
  int most;               // calls a run at most: the distinct things a statement cycles through
  std::string setup;      // Lua run before the first call
  std::string teardown;   // Lua run after the last
  TReader reader = TReader::kBench;
  // Whether the game is ready for the next run (a run of some calls leaves work queued that a run after it
  // would find in its way); null: always.
  std::function<bool()> ready;
  // Runs the Lua, set as the global function of the name given, as the game runs the state's scripts
  // (the frames of a sprite play in a coroutine); null: as a command of the screen flow.
  std::function<void(const char* function)> play;
};

// A row of the table.
struct TRow {
  std::string station, calls, what;
  double cost = 0, blocked = 0, charge = 0;  // µs a call
  std::string trouble;                       // why the case could not be measured
};

// Each C function a script can call, and the screen it was first found on.
using TFound = std::map<std::string, std::string>;

// ---- Files the cases read: the largest each reader accepts.

uint32_t Noise(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// A picture that compresses as the game's drawings do: smooth shapes with some grain.
std::string Picture(int width, int height, uint32_t seed) {
  return EncodeRgbaPng(width, height, [seed](int x, int y) {
    const uint32_t grain = Noise(uint32_t(x) / 4, uint32_t(y) / 4, seed) & 0x0f;
    const uint32_t r = (uint32_t(x + seed * 37) / 3 + grain) & 0xff, g = (uint32_t(y) / 3 + grain) & 0xff;
    const uint32_t b = ((uint32_t(x) ^ uint32_t(y)) / 8) & 0xff;
    return (r << 24) | (g << 16) | (b << 8) | 0xff;
  });
}

std::string JpegPicture(int width, int height, uint32_t seed) {
  std::vector<uint8_t> samples;
  samples.reserve(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t grain = Noise(uint32_t(x) / 4, uint32_t(y) / 4, seed) & 0x0f;
      samples.push_back(uint8_t(x / 3 + grain));
      samples.push_back(uint8_t(y / 3 + seed));
      samples.push_back(uint8_t((x ^ y) / 8));
    }
  }
  return EncodeJpeg(width, height, 3, samples, 90);
}

// Lua source of that many bytes or a little more: assignments of fields, as a data file has.
std::string LuaSource(size_t bytes) {
  std::string source = "local t = {}\n";
  for (int line = 0; source.size() < bytes; ++line)
    source += "t[" + std::to_string(line) + "] = { name = \"field" + std::to_string(line) +
              "\", x = " + std::to_string(line % 800) + ", y = 12 }\n";
  return source + "return t\n";
}

// Marked-up text of that many bytes: words, with a change of colour and of size now and then.
std::string Markup(size_t bytes) {
  std::string text;
  for (int word = 0; text.size() + 40 < bytes; ++word) {
    if (word % 50 == 0) text += "<color=255,0,0>";
    if (word % 70 == 0) text += "<size=18>";
    text += "word" + std::to_string(word % 97) + " ";
  }
  return text;
}

// The worst a PNG may ask of its decoder for its size: 16-bit samples, interlaced, with a gamma to correct.
std::string HardPicture(int side, uint32_t seed, int bits = 16, bool interlaced = true, double gamma = 0.5) {
  PngSpec spec;
  spec.width = spec.height = side;
  spec.bitDepth = bits;
  spec.interlaced = interlaced;
  spec.gamma = gamma;
  for (int y = 0; y < side; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < side; ++x) {
      for (int channel = 0; channel < 4; ++channel) {
        const uint32_t value =
            channel == 3 ? 0xffff : Noise(uint32_t(x), uint32_t(y), seed + uint32_t(channel));
        if (bits == 16) row.push_back(uint8_t(value >> 8));
        row.push_back(uint8_t(value));
      }
    }
    spec.rows.push_back(std::move(row));
  }
  return EncodePng(spec);
}

// An adapt layout of that many bytes whose elements build nothing: only its parsing costs.
std::string LayoutXml(size_t bytes) {
  std::string xml = "<?xml version=\"1.0\"?>\n<adapt>\n";
  for (int i = 0; xml.size() < bytes; ++i)
    xml += "  <note kind=\"plain\" at=\"" + std::to_string(i) +
           "\"><x>12</x><y>34</y><text>a line of words</text></note>\n";
  return xml + "</adapt>\n";
}

std::string ReadBuilt(const char* path) {
  std::ifstream in(std::string(HM_BUILD_DIR) + "/stage/" + path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

constexpr int kFontCopies = 12;

void AddFiles(MemoryFiles& files) {
  for (int i = 0; i < 12; ++i) {
    const std::string picture = Picture(1024, 1024, uint32_t(i));
    files.Add("bench/largest_" + std::to_string(i) + ".png", picture);
    // A particle system names its pictures from its script's folder.
    files.Add("particles/bench/largest_" + std::to_string(i) + ".png", picture);
    files.Add("bench/strip_" + std::to_string(i) + ".png", Picture(1024, 2, uint32_t(i)));
    files.Add("bench/column_" + std::to_string(i) + ".png", Picture(2, 1024, uint32_t(i)));
  }
  for (int i = 0; i < 4; ++i) {
    files.Add("bench/hard_" + std::to_string(i) + ".png", HardPicture(1024, uint32_t(i)));
    const std::string jpeg = JpegPicture(1024, 1024, uint32_t(i));
    files.Add("bench/largest_" + std::to_string(i) + ".jpg", jpeg);
    files.Add(
        "bench/scans_" + std::to_string(i) + ".jpg",
        WithScans(EncodeJpeg(1024, 1024, 1, std::vector<uint8_t>(1024 * 1024, uint8_t(40 * i)), 90, true),
                  100));
    files.Add("bench/memory_" + std::to_string(i) + ".png", Picture(4096, 4096, uint32_t(i)));
    const std::vector<int16_t> tone = SineTone(44100 * 4, 2, 44100, 440.0 + 110 * i);
    files.Add("bench/sound_" + std::to_string(i) + ".ogg", EncodeOggVorbis(tone, 2, 44100));
  }
  const std::string font = ReadBuilt("fonts/fonts/title_round.mvec");
  for (int i = 0; i < kFontCopies; ++i) files.Add("bench/font_" + std::to_string(i) + ".mvec", font);
  files.Add("assets/bench/large.lua", LuaSource(1 << 20));
  files.Add("bench/large.xml", LayoutXml(4 << 20));
  // Animations of 4 MiB on a sheet of 1024 x 1024, and one whose frame script is 1 MiB.
  for (int i = 0; i < 4; ++i)
    files.Add("bench/animation_" + std::to_string(i) + ".xml",
              AnimationXml("largest_" + std::to_string(i) + ".png", 40000, 16, ""));
  files.Add(
      "bench/script.xml",
      AnimationXml("strip_0.png", 1, 16, "function DoAnim() end --[[" + std::string(1 << 20, 'x') + "]]"));
}

// Lua: `name` = the list of resource names.
std::string NameList(const char* name, const std::vector<std::string>& names) {
  std::string lua = std::string(name) + " = {";
  for (const std::string& each : names) lua += " '" + each + "',";
  return lua + " }\n";
}

std::vector<std::string> Numbered(const std::string& stem, const std::string& extension, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i) + extension);
  return names;
}

// The game's largest pictures: the chefs' characters, 0.5 to 0.85 million pixels each.
std::vector<std::string> ShippedPictures() {
  std::vector<std::string> names;
  for (const char* chef : {"french/fr", "italian/it", "asian/jp"}) {
    for (const char* pose : {"happy_02", "idle_02", "sad_03", "happy_03"})
      names.push_back(std::string("characters/") + chef + "_" + pose + ".png");
  }
  return names;
}

// ---- The cases.

// Around a statement: a screen of the bench's own, pushed before and popped after.
const char kPushScreen[] = "benchModal = PushModal('bench') ";
const char kPopScreen[] = "DoPopModal(benchModal) benchModal = nil";

TCase InScreen(std::string calls, std::string what, std::string statement, std::string build = "",
               std::string setup = "") {
  return {std::move(calls),
          std::move(what),
          std::move(statement),
          1000,
          setup + kPushScreen + (build.empty() ? "" : "MakeDialog{ " + build + " }"),
          kPopScreen};
}

// A screen pushed, built by the description and popped: one call of what builds it.
TCase Built(std::string calls, std::string what, std::string description, std::string setup = "",
            int most = 1000) {
  return {std::move(calls),
          std::move(what),
          "local id = PushModal('bench') MakeDialog{ " + description + " } DoPopModal(id)",
          most,
          std::move(setup),
          ""};
}

// print as a screen script calls it, its lines read by the reader.
TCase Printed(TReader reader, std::string what, std::string statement, std::string setup = "") {
  TCase c("print", std::move(what), std::move(statement), 1000, std::move(setup));
  c.reader = reader;
  return c;
}

// A cut with a line of Lua to run once it is drawn. The transitions that wait are at most a hundred (more
// are refused): each run finds none.
TCase Cut() {
  TCase c("DoCut", "a cut with a line of Lua", "DoCut('benchCut = ' .. i)", 50);
  c.ready = [] {
    return !gTransitionManager ||
           (!gTransitionManager->GetCurrent() && gTransitionManager->GetQueue().empty());
  };
  return c;
}

// The game's files in the folder, as the game names them ("scripts/menu.lua", "anims/flame.xml").
std::vector<std::string> GameFiles(const char* folder) {
  std::vector<std::string> files;
  str current;
  while (TFile::GetNextFile(folder, &current, false)) files.push_back(current.c_str());
  return files;
}

// Each window type made with a bare description, in a screen of its own.
std::vector<TCase> WindowTypeCases(const std::set<std::string>& types) {
  std::vector<TCase> cases;
  for (const std::string& type : types)
    cases.push_back(
        Built("GenericCreate", "a bare " + type, type + "{ name = 'bench_' .. i, w = 100, h = 100 }"));
  return cases;
}

std::vector<TCase> MenuCases(const std::set<std::string>& types) {
  const std::string shipped = NameList("benchPictures", ShippedPictures());
  const auto pictures = [](const char* stem, const char* extension, int count) {
    return NameList("benchPictures", Numbered(stem, extension, count));
  };
  const std::string markup = "benchText = [[" + Markup(64 * 1024 - 64) + "]]\n";
  const std::string bitmap = "Bitmap{ name = 'bench_bitmap' }";
  const std::string text = "Text{ name = 'bench_text', w = 600, h = 400, font = { kBodyFace, 16, kCocoa } }";
  const std::string button = "Button{ name = 'bench_button', w = 100, h = 40, toggle = true }";
  const std::string withBitmap = kPushScreen + std::string("MakeDialog{ ") + bitmap + " }";
  const char* setBitmap = "_SetBitmap('bench_bitmap', benchPictures[i % #benchPictures + 1], 1)";
  const char* newBitmap = "Bitmap{ name = 'b', image = benchPictures[i % #benchPictures + 1] }";
  std::vector<TCase> cases = {
      {"GetTimer", "", "GetTimer()"},
      {"GetConfig", "", "GetConfig('language', '')"},
      {"IsEnabled", "", "IsEnabled('cheatmode')"},
      {"DebugOut", "", "DebugOut('x')"},
      {"_ALERT", "a line to the log", "_ALERT('bench')"},
      {"_ALERT", "64 KiB to the log", "_ALERT(benchText)", 1000, markup},
      {"_GetString", "", "_GetString('app_title', '', '', '', '', '')"},
      {"GetLabel", "of the main menu", "GetLabel('mainmenu_title')"},
      {"EnableWindow", "of the main menu", "EnableWindow('mainmenu_quit', true)"},
      {"GetWindowDepth", "", "GetWindowDepth()"},
      {"UpdateWindow", "", "UpdateWindow()"},
      {"StringToClipboard", "64 KiB", "StringToClipboard(benchText)", 1000, markup},
      {"FillRect", "the whole screen", "FillRect({ 0, 0, 800, 600 }, { 1, 0, 0, 1 })"},
      {"CreateNamedMessage", "", "CreateNamedMessage(3, 'm')"},
      {"hmMessageMetatable.__index", "a message's type read", "local type = benchMessage.type", 1000,
       "benchMessage = CreateNamedMessage(3, 'bench')", "benchMessage = nil"},
      Cut(),
      {"PostMessage CreateCloseMessage", "", "PostMessage(CreateCloseMessage())", 50, kPushScreen,
       kPopScreen},
      {"PostMessageToParent", "", "PostMessageToParent(CreateNamedMessage(3, 'bench'))", 50},
      {"PushModal DoPopModal", "an empty screen", "DoPopModal(PushModal('bench'))"},
      {"StartMovie IsMoviePlaying StopMovie", "",
       "StartMovie('intro.mov', false, false) IsMoviePlaying() StopMovie()"},
      {"HandleGetMessage", "a wait in a coroutine of its own",
       "coroutine.wrap(function() HandleGetMessage(0) end)()"},
      {"SetTopModalOnly", "", "SetTopModalOnly(false)"},
      InScreen("PostCreate", "", "PostCreate({}, 'Window')"),
      InScreen("SetWindowName", "", "SetWindowName('bench')"),
      InScreen("PopWindow", "", "PopWindow()"),
      InScreen("DoSelectLayer", "", "DoSelectLayer(0)"),
      InScreen("SetLabel", "a word", "SetLabel('bench_text', 'word')", text),
      InScreen("SetLabel", "64 KiB of markup", "SetLabel('bench_text', benchText .. i)", text, markup),
      InScreen("SetPosition", "", "SetPosition('bench_bitmap', i % 100, 0)", bitmap),
      InScreen("ImageLoaded", "", "ImageLoaded('bench_bitmap')", bitmap),
      InScreen("SetCommand", "", "SetCommand('bench_button', function() end)", button),
      InScreen("GetButtonToggleState SetButtonToggleState", "",
               "SetButtonToggleState('bench_button', not GetButtonToggleState('bench_button'))", button),
      InScreen("RealSetFocus", "", "RealSetFocus('bench_button')", button),
      InScreen("DestroyWindow GenericCreate", "a window made and destroyed",
               "MakeDialog{ Window{ name = 'w' } } DestroyWindow('w')"),
      {"DoFitToChildren", "a screen of 200 windows", "DoFitToChildren()", 1000,
       kPushScreen + std::string("local t = {} for j = 1, 200 do t[j] = Window{ name = 'w' .. j, x = j, w = "
                                 "10, h = 10 } end MakeDialog(t)"),
       kPopScreen},
      InScreen("ClearModalChildren", "", "ClearModalChildren()"),
      InScreen("SetupXSell LaunchGameLink", "without links", "SetupXSell() LaunchGameLink(0)",
               "XSellWindow{ name = 'bench_xsell', w = 100, h = 100 }"),
      {"_SetBitmap", "the game's largest pictures (0.5-0.85 Mpx)", setBitmap, 12, shipped + withBitmap,
       kPopScreen},
      {"_SetBitmap", "a picture of 1024 x 1024", setBitmap, 12,
       pictures("bench/largest_", ".png", 12) + withBitmap, kPopScreen},
      {"_SetBitmap", "16-bit, interlaced, gamma, 1024 x 1024", setBitmap, 4,
       pictures("bench/hard_", ".png", 4) + withBitmap, kPopScreen},
      {"_SetBitmap", "mipmapped, 1024 x 1024", setBitmap, 12,
       pictures("bench/largest_", ".png?mipmap", 12) + withBitmap, kPopScreen},
      {"_SetBitmap", "a strip of 1024 x 2", setBitmap, 12, pictures("bench/strip_", ".png", 12) + withBitmap,
       kPopScreen},
      {"_SetBitmap", "a column of 2 x 1024", setBitmap, 12,
       pictures("bench/column_", ".png", 12) + withBitmap, kPopScreen},
      {"_SetBitmap", "a JPEG of 1024 x 1024", setBitmap, 4,
       pictures("bench/largest_", ".jpg", 4) + withBitmap, kPopScreen},
      {"_SetBitmap", "a JPEG of 1024 x 1024 in 100 scans", setBitmap, 4,
       pictures("bench/scans_", ".jpg", 4) + withBitmap, kPopScreen},
      {"_SetBitmap", "in main memory, 4096 x 4096", setBitmap, 4,
       pictures("bench/memory_", ".png?slow", 4) + withBitmap, kPopScreen},
      Built("GenericCreate", "a Bitmap of the game's largest pictures", newBitmap, shipped, 12),
      Built("GenericCreate", "a Bitmap of 1024 x 1024", newBitmap, pictures("bench/largest_", ".png", 12),
            12),
      Built("GenericCreate", "a Bitmap of 1024 x 1024 with a mask",
            "Bitmap{ name = 'b', image = benchPictures[i % 12 + 1], mask = benchPictures[(i + 1) % 12 + 1] }",
            pictures("bench/largest_", ".png", 12), 6),
      Built("GenericCreate", "a Text in a new font size",
            "Text{ name = 't', w = 300, h = 40, font = { kBodyFace, 8 + i, kCocoa }, label = 'Welcome' }", "",
            40),
      Built(
          "GenericCreate", "a Text in a new font file",
          "Text{ name = 't', w = 300, h = 40, font = { 'bench/font_' .. i .. '.mvec', 20, kCocoa }, label = "
          "'Welcome' }",
          "", 2),
      Built("GenericCreate", "a Button with a new sound (4 s)",
            "Button{ name = 'b', w = 10, h = 10, sound = 'bench/sound_' .. i % 4 .. '.ogg' }", "", 1),
      Built("GenericCreate", "a Button with a new music (2-3 min)",
            "Button{ name = 'b', w = 10, h = 10, sound = benchMusic[i % 4 + 1] }",
            "benchMusic = { 'audio/music/asian.ogg', 'audio/music/french.ogg', 'audio/music/italian.ogg', "
            "'audio/music/intro.ogg' }",
            1),
      Built("GenericCreate", "an RStory of each story page",
            "RStory{ name = 's', w = 800, h = 600, xmlfile = 'story/story0' .. i % 3 + 1 .. '.xml', "
            "RSpriteLayer{ name = 'adapt_spritelayer', w = 800, h = 600 } }",
            "", 1),
      Built("GenericCreate", "an RAdapt of a layout of 4 MiB",
            "RAdapt{ name = 'a', w = 10, h = 10, xmlfile = "
            "'bench/large.xml' }",
            "", 1),
      {"ToggleFullScreen", "on and off", "ToggleFullScreen() ToggleFullScreen()", 2},
      {"ToggleSoundMute", "on and off", "ToggleSoundMute() ToggleSoundMute()", 2},
      {"GetCurrentGameMode SetCurrentGameMode", "", "SetCurrentGameMode(GetCurrentGameMode())"},
      {"GetNumUsers", "", "GetNumUsers()"},
      {"IsNameInUse", "", "IsNameInUse('Bench')"},
      {"CreateNewUser DeleteUser", "a player made and deleted",
       "CreateNewUser('bench' .. i) DeleteUser(GetNumUsers() - 1)", 2},
      {"SetCurrentUser", "", "SetCurrentUser(0)", 2},
      {"ChangeCurrentUserName", "", "ChangeCurrentUserName('Bench')", 2},
      {"InitializeLanguage", "", "InitializeLanguage()", 2},
      {"InsideGame PauseGame IsGamePaused", "", "InsideGame(false) PauseGame(false) IsGamePaused()"},
      {"NextNotice TakeNotice", "", "NextNotice() TakeNotice()"},
      {"IsAlaCarteOpen", "", "IsAlaCarteOpen()"},
      {"SetWelcomeText", "", "SetWelcomeText()"},
      {"RefreshMain", "the main menu built again", "RefreshMain()", 1},
      Printed(TReader::kFile, "a line to a file", "print('a line of the log', i)"),
      Printed(TReader::kFile, "six values to a file", "print(i, nil, true, 2.5, 'x', print)"),
      Printed(TReader::kFile, "64 KiB to a file", "print(benchText)", markup),
      Printed(TReader::kNull, "a line to /dev/null", "print('a line of the log', i)"),
      Printed(TReader::kPipe, "a line to a pipe read as it comes", "print('a line of the log', i)"),
      Printed(TReader::kSlowPipe, "a line to a pipe read slowly", "print('a line of the log', i)"),
      Printed(TReader::kSlowPipe, "64 KiB to a pipe read slowly", "print(benchText)", markup),
      Printed(TReader::kPipeNeverRead, "a line to a pipe never read", "print('a line of the log', i)"),
      Printed(TReader::kPipeGone, "a line to a pipe whose reader has gone", "print('a line of the log', i)"),
      Printed(TReader::kTerminal, "a line to a terminal read as it comes", "print('a line of the log', i)"),
      Printed(TReader::kTerminal, "64 KiB to a terminal read as it comes", "print(benchText)", markup),
      Printed(TReader::kTerminalNeverRead, "a line to a terminal never read",
              "print('a line of the log', i)"),
      Printed(TReader::kRefused, "a line to an output that takes nothing", "print('a line of the log', i)"),
      {"dofile", "1 MiB of Lua", "dofile('assets/bench/large.lua')"},
      {"loadfile", "1 MiB of Lua", "loadfile('assets/bench/large.lua')"},
  };
  for (const std::string& file : GameFiles("scripts/")) {
    cases.push_back({"dofile", file.substr(file.rfind('/') + 1) + " built in a screen",
                     "local id = PushModal('bench') dofile('assets/" + file + "') DoPopModal(id)", 1});
  }
  for (TCase& c : WindowTypeCases(types)) cases.push_back(std::move(c));
  return cases;
}

std::vector<TCase> PlayerCases(const std::set<std::string>&) {
  return {
      {"SetPlayerChoices", "", "SetPlayerChoices()"},
      {"GetSelectedUserIndex GetSelectedUserName", "", "GetSelectedUserName(GetSelectedUserIndex())"},
      {"ToggleNewButton ToggleRenameButton ToggleDeleteButton ToggleOkButton", "",
       "ToggleNewButton(true) ToggleRenameButton(true) ToggleDeleteButton(true) ToggleOkButton(true)"},
  };
}

std::vector<TCase> OptionsCases(const std::set<std::string>&) {
  return {
      {"SaveVolumes", "", "SaveVolumes()", 2},
      {"RefreshOptions", "", "RefreshOptions()"},
  };
}

std::vector<TCase> KitchenPrepCases(const std::set<std::string>&) {
  return {
      {"CanContinue FullMenuChosen", "", "CanContinue() FullMenuChosen()"},
      {"IsValidButton", "", "IsValidButton('kitchenprep_entrees')"},
      {"RecipesUp RecipesDown", "the book's pages turned", "RecipesDown() RecipesUp()"},
      {"HandleButtonPress", "a course shown", "HandleButtonPress('kitchenprep_desserts')", 2},
      {"DeleteLevel", "", "DeleteLevel()", 1},
  };
}

std::vector<TCase> LevelCases(const std::set<std::string>&) {
  return {
      {"LoadRecipes", "", "LoadRecipes()"},
      {"ResetCursorAndPowerups", "", "ResetCursorAndPowerups()"},
      {"IsCheater DoSkip", "not cheating", "IsCheater() DoSkip()"},
      // Last: it leaves the level for the main menu.
      {"QuitToMainMenu", "from the level", "QuitToMainMenu()", 1},
  };
}

std::vector<TCase> DangerZoneCases(const std::set<std::string>&) {
  return {
      {"GetHint", "", "GetHint()"},
      {"Shuffle", "", "Shuffle()"},
      {"ShuffleToSolveable", "", "ShuffleToSolveable()"},
      // Last: it ends the game.
      {"IsCheater DoSkip", "the game ended", "IsCheater() DoSkip()", 1},
  };
}

std::vector<TCase> KitchenChoiceCases(const std::set<std::string>&) {
  return {{"SetCurrentLevel", "", "SetCurrentLevel(1)"}};
}

// ---- The states of their own that sprites and particle systems run their scripts in.

// What the bench makes for them: a sprite in a parent, playing one of the game's animations, and the
// system of one of the game's effects.
struct TScripted {
  std::shared_ptr<TSprite> parent;
  std::shared_ptr<TAnimatedSprite> sprite;
  std::unique_ptr<KParticle::KLuaParticleSystem> particles;
};

Step MakeSprite(TScripted* made) {
  return [made] {
    made->parent = TSprite::Create(0);
    made->sprite = TAnimatedSprite::Create(0);
    made->sprite->SetTexture(TAnimatedTexture::Get("anims/flame.xml"));
    made->parent->AddChild(made->sprite);
    made->sprite->Play("DoAnim");
    return true;
  };
}

Step MakeParticles(TScripted* made) {
  return [made] {
    made->particles = std::make_unique<KParticle::KLuaParticleSystem>(1000);
    made->particles->Init("particles/bubbles.lua");
    return true;
  };
}

// As the game runs a sprite's script: in the coroutine of its frames, but for the wait, which returns at
// once only outside it. Each run finds the sprite with a script (Die ends it) and in its parent.
std::vector<TCase> SpriteCases(TScripted* made) {
  const std::vector<std::string> animations = GameFiles("anims/");
  std::vector<TCase> cases = {
      {"SetCurrentFrame", "", "SetCurrentFrame(i % 8)"},
      {"Pause", "and on again", "Pause(true, -1) Pause(false, -1)"},
      {"IsPlaying", "", "IsPlaying(-1)"},
      {"SetAlpha", "", "SetAlpha(0.5)"},
      {"SetLayer", "", "SetLayer(i % 4)"},
      {"Random", "", "Random(0, 1000)"},
      {"GetScript", "of one of the game's animations", "GetScript()"},
      {"Load", "each of the game's animations", "Load(benchAnimations[i % #benchAnimations + 1], '', '')",
       int(animations.size()), NameList("benchAnimations", animations)},
      {"Load", "40,000 frames (4 MiB) on a sheet of 1024 x 1024",
       "Load('bench/animation_' .. i % 4 .. '.xml', '', '')", 4},
      {"GetScript", "a frame script of 1 MiB", "GetScript()", 1000, "Load('bench/script.xml', '', '')"},
      {"Die", "the script ended", "Die()"},
      {"RemoveSprite", "from its parent", "RemoveSprite()"},
  };
  for (TCase& c : cases) c.play = [made](const char* function) { made->sprite->Play(function); };
  cases.push_back({"WaitLuaNextFrame", "outside the frames' coroutine", "WaitLuaNextFrame(10)"});
  for (TCase& c : cases) {
    c.ready = [made] {
      if (!made->sprite->GetScript()) made->sprite->NewScript();
      if (!made->sprite->GetParent()) made->parent->AddChild(made->sprite);
      return true;
    };
  }
  return cases;
}

// Each case on the system of bubbles.lua, in turn: the records are made wider as they go.
std::vector<TCase> ParticleCases() {
  const char* tree =
      "local function Tree(depth) if depth == 0 then return fRange(0, 1) end "
      "return Tree(depth - 1) + Tree(depth - 1) end benchExpression = Tree(12)";
  return {
      {"SetRendererOption1", "the blend mode", "SetRendererOption1('blendmode', 1)"},
      {"RandomRange RandomFloat", "", "RandomRange(0, 100) RandomFloat()"},
      {"GetParticleMemberParts", "", "GetParticleMemberParts(pPosition)"},
      {"Done", "", "Done()"},
      {"_SetTexture", "a picture of 1024 x 1024", "_SetTexture(benchPictures[i % 12 + 1])", 12,
       NameList("benchPictures", Numbered("bench/largest_", ".png", 12))},
      {"SetNumParticles CreateParticles", "65536 particles of bubbles.lua made",
       "SetNumParticles(65536) CreateParticles(65536)", 20},
      {"Allocate", "a member: 65536 records made again", "Allocate(1)", 20, "SetNumParticles(65536)"},
      {"SetNumParticles", "65536 records of the widest", "SetNumParticles(65536)", 20,
       "repeat until not Allocate(1)"},
      {"CompileParam AccumulateInitStream", "4096 operations into the stream of new particles",
       "CompileParam(benchExpression) AccumulateInitStream()", 10, tree},
      {"AccumulateAnimStream", "an operation", "CompileParam(fRange(0, 1)) AccumulateAnimStream()"},
  };
}

// ---- Reading the state.

// Adds the C functions at the string keys of the table at the top of the stack, each named by the prefix
// and its key, and remembers them as seen; with `unseen`, only those not seen yet.
void AddCFunctions(lua_State* L, const std::string& prefix, std::set<const void*>* seen,
                   std::set<std::string>* names, bool unseen = false) {
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1) &&
        (seen->insert(lua_topointer(L, -1)).second || !unseen)) {
      names->insert(prefix + lua_tostring(L, -2));
    }
    lua_pop(L, 1);
  }
}

// Calls each with the key of each table at a string key of the table at the top of the stack, that table
// pushed.
void ForEachTable(lua_State* L, const std::function<void(const std::string& key)>& each) {
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_istable(L, -1)) each(lua_tostring(L, -2));
    lua_pop(L, 1);
  }
}

// Adds, each named by the prefix, the metamethods of the metatable at the top of the stack that are C
// functions, and the functions of a table at its __index (the string library, for a string); the
// collector's __gc aside, and those seen already.
void AddMetamethods(lua_State* L, const std::string& prefix, std::set<const void*>* seen,
                    std::set<std::string>* names) {
  std::set<std::string> fields;
  AddCFunctions(L, "", seen, &fields, true);
  lua_pushliteral(L, "__index");
  lua_rawget(L, -2);
  if (lua_istable(L, -1)) AddCFunctions(L, "__index.", seen, &fields, true);
  lua_pop(L, 1);
  for (const std::string& field : fields) {
    if (field.compare(0, 2, "__") == 0 && field != "__gc") names->insert(prefix + field);
  }
}

// Every C function a script of the state can call: the globals, the functions of the global tables
// ("string.rep"), and the metamethods, which a script calls by using a value: of the metatables the
// state keeps by name in its registry ("hmMessageMetatable.__index": a field of a message read), and of
// the other metatables of its globals, each named by the first of them in order
// ("getmetatable(ParticleMemberMT).__newindex").
std::set<std::string> CFunctions(lua_State* L) {
  std::set<std::string> names;
  std::set<const void*> seen;
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  AddCFunctions(L, "", &seen, &names);
  ForEachTable(L, [&](const std::string& key) {
    if (key != "_G") AddCFunctions(L, key + ".", &seen, &names);
  });
  lua_pop(L, 1);
  std::set<const void*> named;
  lua_pushvalue(L, LUA_REGISTRYINDEX);
  ForEachTable(L, [&](const std::string& key) {
    named.insert(lua_topointer(L, -1));
    AddMetamethods(L, key + ".", &seen, &names);
  });
  lua_pop(L, 1);
  std::map<const void*, std::string> others;  // metatable -> its first global
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_getmetatable(L, -1)) {
      const std::string global = lua_tostring(L, -3);
      if (!named.count(lua_topointer(L, -1))) {
        auto [at, first] = others.emplace(lua_topointer(L, -1), global);
        if (!first && global < at->second) at->second = global;
      }
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }
  for (const auto& [metatable, global] : others) {
    lua_getfield(L, -1, global.c_str());
    lua_getmetatable(L, -1);
    AddMetamethods(L, "getmetatable(" + global + ").", &seen, &names);
    lua_pop(L, 2);
  }
  lua_pop(L, 1);
  return names;
}

// A particle system's operations (fRange, fAge, ...): one C function, told apart by its upvalue, that
// builds a value for the compiler, on the script's own clock.
std::set<std::string> Operations(lua_State* L) {
  std::set<std::string> names;
  lua_getglobal(L, "fRange");
  const lua_CFunction operation = lua_tocfunction(L, -1);
  lua_pop(L, 1);
  if (!operation) return names;
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_tocfunction(L, -1) == operation)
      names.insert(lua_tostring(L, -2));
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return names;
}

// The window types: the globals that the screen library's type functions are (their upvalue "typeName"
// holds their own name).
std::set<std::string> WindowTypes(lua_State* L) {
  std::set<std::string> types;
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  lua_pushnil(L);
  while (lua_next(L, -2)) {
    if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1) && !lua_iscfunction(L, -1)) {
      for (int n = 1; const char* upvalue = lua_getupvalue(L, -1, n); ++n) {
        const bool named = std::string(upvalue) == "typeName" && lua_isstring(L, -1) &&
                           std::string(lua_tostring(L, -1)) == lua_tostring(L, -3);
        lua_pop(L, 1);
        if (named) types.insert(lua_tostring(L, -2));
      }
    }
    lua_pop(L, 1);
  }
  lua_pop(L, 1);
  return types;
}

// The library's functions that do no work of the engine's, and the guard of the particle members'
// metatable (an entry written or refused): their time is the script's own.
const std::set<std::string> kScriptClock = {"assert",
                                            "collectgarbage",
                                            "error",
                                            "gcinfo",
                                            "getfenv",
                                            "getmetatable",
                                            "ipairs",
                                            "loadstring",
                                            "next",
                                            "pairs",
                                            "pcall",
                                            "rawequal",
                                            "rawget",
                                            "rawset",
                                            "select",
                                            "setfenv",
                                            "setmetatable",
                                            "tonumber",
                                            "tostring",
                                            "type",
                                            "unpack",
                                            "xpcall",
                                            "coroutine.create",
                                            "coroutine.resume",
                                            "coroutine.running",
                                            "coroutine.status",
                                            "coroutine.wrap",
                                            "coroutine.yield",
                                            "math.abs",
                                            "math.acos",
                                            "math.asin",
                                            "math.atan",
                                            "math.atan2",
                                            "math.ceil",
                                            "math.cos",
                                            "math.cosh",
                                            "math.deg",
                                            "math.exp",
                                            "math.floor",
                                            "math.fmod",
                                            "math.frexp",
                                            "math.ldexp",
                                            "math.log",
                                            "math.log10",
                                            "math.max",
                                            "math.min",
                                            "math.mod",
                                            "math.modf",
                                            "math.pow",
                                            "math.rad",
                                            "math.random",
                                            "math.randomseed",
                                            "math.sin",
                                            "math.sinh",
                                            "math.sqrt",
                                            "math.tan",
                                            "math.tanh",
                                            "string.byte",
                                            "string.char",
                                            "string.dump",
                                            "string.find",
                                            "string.format",
                                            "string.gfind",
                                            "string.gmatch",
                                            "string.gsub",
                                            "string.len",
                                            "string.lower",
                                            "string.match",
                                            "string.rep",
                                            "string.reverse",
                                            "string.sub",
                                            "string.upper",
                                            "table.concat",
                                            "table.foreach",
                                            "table.foreachi",
                                            "table.getn",
                                            "table.insert",
                                            "table.maxn",
                                            "table.remove",
                                            "table.setn",
                                            "table.sort",
                                            "getmetatable(ParticleMemberMT).__newindex"};

// ---- Measuring.

// The first argument that makes this program a reader of its standard input (TOutputRedirect).
const char kReadMode[] = "--read-input";

// Reads the standard input to its end, a page every that many ms, or all it can when 0.
int ReadInput(int pause) {
  static char block[65536];
  const size_t size = pause > 0 ? 4096 : sizeof block;
  const timespec wait{0, long(pause) * 1000000};
  while (read(STDIN_FILENO, block, size) > 0) {
    if (pause > 0) nanosleep(&wait, nullptr);
  }
  return 0;
}

// The game's standard output sent to a reader for the length of a case: a file, /dev/null, or a pipe or a
// terminal whose other end a process of its own reads (its work is not the game's), as it comes, slowly
// or never; a pipe whose reader has gone (a write fails with EPIPE; the game's output writes pipes from a
// thread of its own that blocks every signal, so SIGPIPE ends nothing); or an output that takes nothing.
class TOutputRedirect {
 public:
  explicit TOutputRedirect(TReader reader) : mSaved(dup(STDOUT_FILENO)) {
    int gameEnd = -1;
    switch (reader) {
      case TReader::kBench:
        return;
      case TReader::kFile: {
        const char* path = "/tmp/bench_scriptcharge_output";
        gameEnd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        unlink(path);  // gone with the case
        break;
      }
      case TReader::kNull:
        gameEnd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        break;
      case TReader::kPipe:
      case TReader::kSlowPipe:
      case TReader::kPipeNeverRead:
      case TReader::kPipeGone: {
        int ends[2] = {-1, -1};
        if (pipe2(ends, O_CLOEXEC) == 0) mReadEnd = ends[0], gameEnd = ends[1];
        break;
      }
      case TReader::kTerminal:
      case TReader::kTerminalNeverRead:
        mReadEnd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (mReadEnd >= 0 && grantpt(mReadEnd) == 0 && unlockpt(mReadEnd) == 0)
          gameEnd = open(ptsname(mReadEnd), O_RDWR | O_NOCTTY | O_CLOEXEC);
        break;
      case TReader::kRefused:
        // Every write fails at once (EBADF), as on a closed descriptor; this one stays open, for reading,
        // so that its number is not free for the next file the game opens, which would take the lines.
        gameEnd = open("/dev/null", O_RDONLY | O_CLOEXEC);
        break;
    }
    if (gameEnd < 0) mTrouble = std::string("the output's end could not be opened: ") + std::strerror(errno);
    if (mSaved < 0) mTrouble = "the bench's own output could not be kept";
    if (reader == TReader::kPipeGone && mReadEnd >= 0) {
      close(mReadEnd);
      mReadEnd = -1;
    }
    if (reader == TReader::kPipe || reader == TReader::kTerminal || reader == TReader::kSlowPipe) {
      mChild = Read(mReadEnd, reader == TReader::kSlowPipe ? 20 : 0);
      if (mChild <= 0 && mTrouble.empty()) mTrouble = "the output's reader could not be started";
    }
    if (mTrouble.empty() && dup2(gameEnd, STDOUT_FILENO) < 0)
      mTrouble = std::string("the output could not be sent to its reader: ") + std::strerror(errno);
    if (gameEnd >= 0) close(gameEnd);
    usleep(200000);  // the game's output looks again at where it leads every tenth of a second
  }
  ~TOutputRedirect() {
    if (mChild > 0) {
      kill(mChild, SIGKILL);
      waitpid(mChild, nullptr, 0);
    }
    // With its reader gone, what the game's output queued fails at once.
    if (mReadEnd >= 0) close(mReadEnd);
    TOutput::Standard().Flush(60000);
    if (mSaved >= 0) {
      dup2(mSaved, STDOUT_FILENO);
      close(mSaved);
    }
  }
  TOutputRedirect(const TOutputRedirect&) = delete;
  TOutputRedirect& operator=(const TOutputRedirect&) = delete;

  // Why the output does not lead where the case says; empty when it does.
  const std::string& Trouble() const { return mTrouble; }

 private:
  // This program again, reading the end (ReadInput): a process of its own that shares no memory with the
  // game, whose pages a fork would make the game copy as it writes them.
  static pid_t Read(int end, int pause) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, end, STDIN_FILENO);
    std::string program = "/proc/self/exe", mode = kReadMode, every = std::to_string(pause);
    char* arguments[] = {program.data(), mode.data(), every.data(), nullptr};
    pid_t child = -1;
    if (posix_spawn(&child, program.c_str(), &files, nullptr, arguments, environ) != 0) child = -1;
    posix_spawn_file_actions_destroy(&files);
    return child;
  }

  const int mSaved;
  int mReadEnd = -1;
  pid_t mChild = -1;
  std::string mTrouble;
};

// The time the calling thread has run and waited on a run queue for a processor, in ns. On a busy machine
// the thread that runs scripts waits for a processor too, and its wall time counts that as it counts a
// wait for a reader or a disk; the kernel counts the two apart, so a case is held to the rest of its wall
// time, the time it was blocked, which an idle machine would wait as well.
struct TThreadTimes {
  int64_t running = 0, waiting = 0;
};

TThreadTimes ThreadTimes() {
  // Opened by the first thread that asks, the one that runs scripts: the times are that thread's.
  static const int sFd = [] {
    const int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      std::fprintf(stderr,
                   "/proc/thread-self/schedstat cannot be read (%s): a wait for a processor "
                   "counts as a blocked one\n",
                   std::strerror(errno));
    }
    return fd;
  }();
  char text[128];
  const ssize_t length = sFd >= 0 ? pread(sFd, text, sizeof text - 1, 0) : -1;
  TThreadTimes times;
  if (length > 0) {
    text[length] = 0;
    long long running = 0, waiting = 0;
    if (std::sscanf(text, "%lld %lld", &running, &waiting) == 2) {
      times.running = running;
      times.waiting = waiting;
      return times;
    }
  }
  times.running = int64_t(ThreadCpuSeconds() * 1e9);
  return times;
}

struct TSample {
  int64_t wall = MonotonicMicroseconds();
  TThreadTimes thread = ThreadTimes();
  double process = ProcessCpuSeconds();
  int64_t charged = TRunCharge::Charged();
};

std::vector<std::string> gStops;

// Measures a case, one run at each look of the walk, as commands of the screen flow: the game has its
// passes between two runs.
class TCaseMeasure {
 public:
  // Each C function of the script's state after the first run (the windows a case builds bind functions
  // of their own) goes into found, with the station, unless it is there.
  TCaseMeasure(std::string station, std::function<TScript*()> script, TCase c, std::vector<TRow>* rows,
               TFound* found)
      : mScript(std::move(script)),
        mCase(std::move(c)),
        mRows(rows),
        mFound(found),
        mRow{std::move(station), mCase.calls, mCase.what, 1e300, 1e300, 0, ""} {}

  // One run; true once the case is measured.
  bool operator()() {
    if (mTrouble.empty() && !Ready()) return false;
    if (mRun == 0) {
      if (mCase.reader != TReader::kBench) {
        mRedirect = std::make_unique<TOutputRedirect>(mCase.reader);
        if (mTrouble.empty()) mTrouble = mRedirect->Trouble();
      }
      if (!mCase.setup.empty() && mTrouble.empty()) Run(mCase.setup);
      // One call, to learn how many make a run.
      if (mTrouble.empty()) {
        TSample before, after;
        Run(Calls(1), &before, &after);
        const double cost = std::max(1.0, (after.process - before.process) * 1e6);
        const int64_t charge = std::max<int64_t>(1, after.charged - before.charged);
        mCount = int(std::clamp<double>(kRunTarget / cost, 1, mCase.most));
        mCount = std::max(1, int(std::min<int64_t>(mCount, kRunChargeMost / charge)));
        if (TScript* script = mScript()) {
          for (const std::string& function : CFunctions(script->GetState()))
            mFound->emplace(function, mRow.station);
        }
      }
    } else if (mTrouble.empty()) {
      TSample before, after;
      Run(Calls(mCount), &before, &after);
      const int64_t blocked = (after.wall - before.wall) * 1000 -
                              (after.thread.running - before.thread.running) -
                              (after.thread.waiting - before.thread.waiting);
      mRow.cost = std::min(mRow.cost, (after.process - before.process) * 1e6 / mCount);
      mRow.blocked = std::min(mRow.blocked, double(std::max<int64_t>(0, blocked)) / 1e3 / mCount);
      mRow.charge = double(after.charged - before.charged) / 1e3 / mCount;
    }
    if (++mRun <= kRuns && mTrouble.empty()) return false;
    if (!mCase.teardown.empty()) Run(mCase.teardown);
    mRedirect.reset();
    mRow.trouble = mTrouble;
    mRows->push_back(mRow);
    return true;
  }

 private:
  // Whether the game is ready for the next run; a game that is not within kReadyWait is the case's
  // trouble.
  bool Ready() {
    if (!mCase.ready || mCase.ready()) {
      mWaitStart = 0;
      return true;
    }
    const int64_t now = MonotonicMicroseconds();
    if (mWaitStart == 0) mWaitStart = now;
    if (now - mWaitStart < kReadyWait * 1000) return false;
    mTrouble = "the game was not ready for the next run after " + std::to_string(kReadyWait) + " ms";
    return true;
  }

  // Runs Lua as a command of the flow, or as the case plays it; false (with the trouble kept) when it
  // failed or was stopped. The samples given are taken around the run, once the Lua is compiled.
  bool Run(const std::string& lua, TSample* before = nullptr, TSample* after = nullptr) {
    const size_t stops = gStops.size();
    TScript* script = mScript();
    if (!script) {
      mTrouble = "the script's state is gone";
      return false;
    }
    lua_State* L = script->GetState();
    const std::string wrapped = "benchError = nil local ok, e = pcall(function() " + lua +
                                " end) if not ok then benchError = tostring(e) end";
    if (luaL_loadstring(L, wrapped.c_str()) != 0) {
      mTrouble = lua_tostring(L, -1);
      lua_pop(L, 1);
      return false;
    }
    const char* played = "benchPlayed";
    if (mCase.play) lua_setglobal(L, played);
    if (before) *before = TSample();
    if (mCase.play) {
      mCase.play(played);
    } else {
      script->RunFunction(0, 0);
    }
    if (after) *after = TSample();
    lua_getglobal(L, "benchError");
    if (lua_isstring(L, -1)) mTrouble = lua_tostring(L, -1);
    lua_pop(L, 1);
    if (gStops.size() > stops) mTrouble = gStops.back();
    return mTrouble.empty();
  }

  // The next count calls.
  std::string Calls(int count) {
    const std::string lua = "for i = " + std::to_string(mFirst) + ", " + std::to_string(mFirst + count - 1) +
                            " do " + mCase.statement + " end";
    mFirst += count;
    return lua;
  }

  const std::function<TScript*()> mScript;  // where the case runs
  const TCase mCase;
  std::vector<TRow>* mRows;
  TFound* mFound;
  TRow mRow;
  int64_t mWaitStart = 0;  // µs, when the case began to wait for the game to be ready
  int mRun = 0;
  int mFirst = 1;
  int mCount = 1;
  std::string mTrouble;
  std::unique_ptr<TOutputRedirect> mRedirect;
};

// Runs the walk's steps one after another, a look every kPause ms: unlike TStepDriver, without a limit
// on a step's time (the cases of a screen take minutes).
class TWalk : public TAnimTask {
 public:
  explicit TWalk(std::vector<Step> steps) : mSteps(std::move(steps)) { SetDelay(kPause, false, true, false); }
  bool Animate() override {
    if (mNext < mSteps.size() && mSteps[mNext]()) ++mNext;
    SetDelay(kPause, false, true, false);
    return mNext < mSteps.size();
  }

 private:
  std::vector<Step> mSteps;
  size_t mNext = 0;
};

// The player has beaten that many levels and played that many danger zones.
Step Progress(int levels, int dangerZones) {
  return [levels, dangerZones] {
    RState* state = TSettings::GetInstance()->GetState();
    state->GetIntBlock("kx_levelsbeat")->SetValue(levels);
    state->GetIntBlock("kx_dzplayed")->SetValue(dangerZones);
    state->GetIntBlock("kx_numstars")->SetValue(59);
    state->SaveBlocks();
    return true;
  };
}

// Waits until the screen has the window, pressing the button now and then: a press may come before the
// screen takes it.
Step PressUntil(const char* button, const char* shown) {
  return [button, shown, passes = 0]() mutable {
    if (OnTop(shown)) return true;
    if (passes++ % 100 == 0) Click(button)();
    return false;
  };
}

std::vector<Step> Then(std::vector<Step> first, std::vector<Step> then) {
  for (Step& step : then) first.push_back(std::move(step));
  return first;
}

// A screen the walk stops at, or a state of a sprite or particle system: the cases measured there.
struct TStation {
  std::string name;
  std::vector<Step> reach;
  std::function<std::vector<TCase>(const std::set<std::string>& types)> cases;
  std::function<TScript*()> script;  // where the cases run
};

TScript* ScreenScript() {
  return Windows()->GetScript();
}

// ownTime: the functions found that run on the script's own clock, besides the library's.
bool Report(const std::vector<TRow>& rows, const TFound& found, const std::set<std::string>& ownTime) {
  bool met = true;
  std::printf("%-12s %-40s %-46s %12s %12s %12s %8s\n", "screen", "call", "what", "cost (µs)", "blocked (µs)",
              "charge (µs)", "ratio");
  std::set<std::string> measured;
  for (const TRow& row : rows) {
    for (size_t at = 0, end; at < row.calls.size(); at = end + 1) {
      end = row.calls.find(' ', at);
      if (end == std::string::npos) end = row.calls.size();
      measured.insert(row.calls.substr(at, end - at));
    }
    if (!row.trouble.empty()) {
      std::printf("%-12s %-40s %-46s failed: %s\n", row.station.c_str(), row.calls.c_str(), row.what.c_str(),
                  row.trouble.c_str());
      met = false;
      continue;
    }
    // A case that waits is held to its wait too.
    const bool waits = row.blocked > kWaitFactor * row.cost;
    const double ratio = (waits ? row.cost + row.blocked : row.cost) / std::max(row.charge, 1e-3);
    std::printf("%-12s %-40s %-46s %12.1f %12.1f %12.1f %8.2f %s%s\n", row.station.c_str(), row.calls.c_str(),
                row.what.c_str(), row.cost, row.blocked, row.charge, ratio, GoalVerdict(ratio, kGoalRatio),
                waits ? " (waits: cost and blocked time)" : "");
    met = met && ratio <= kGoalRatio;
  }
  std::string clock, unmeasured;
  for (const auto& [name, station] : found) {
    if (kScriptClock.count(name) || ownTime.count(name)) {
      clock += " " + name;
    } else if (!measured.count(name)) {
      unmeasured += " " + name + " (" + station + ")";
    }
  }
  std::printf("\nthe script's own time, on its script clock:%s\n", clock.c_str());
  if (!unmeasured.empty()) {
    std::printf("no case measures:%s\n", unmeasured.c_str());
    met = false;
  }
  std::printf(
      "every call within %.0fx its charge, its blocked time too where that is over %.0fx its cost: %s\n",
      kGoalRatio, kWaitFactor, met ? "met" : "missed");
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == kReadMode) return ReadInput(std::atoi(argv[2]));
  // Only the cases whose call or what contains the text given.
  const std::string only = argc > 1 ? argv[1] : "";
  TScripted made;
  std::vector<TStation> stations = {
      {"menu", NewPlayer("Bench"), &MenuCases, &ScreenScript},
      {"sprite",
       {MakeSprite(&made)},
       [&made](auto&) { return SpriteCases(&made); },
       [&made] { return made.sprite->GetScript(); }},
      {"particles",
       {MakeParticles(&made)},
       [](auto&) { return ParticleCases(); },
       [&made] { return made.particles->GetScript(); }},
      {"players",
       {Click("mainmenu_players"), Screen("chooseplayer_new_button")},
       &PlayerCases,
       &ScreenScript},
      {"options", Then(StopTheFlow(), {Click("mainmenu_options"), Screen("options_musiclevel_slider")}),
       &OptionsCases, &ScreenScript},
      {"dangerzone", Then(StopTheFlow(), {Progress(3, 0), PressUntil("mainmenu_play", "dangerzone_scorer")}),
       &DangerZoneCases, &ScreenScript},
      {"kitchenprep",
       Then(StopTheFlow(), {Progress(3, 1), PressUntil("mainmenu_play", "kitchenprep_recipetab")}),
       &KitchenPrepCases, &ScreenScript},
      {"kitchenchoice",
       Then(StopTheFlow(), {Progress(15, 5), PressUntil("mainmenu_play", "playmode_alacarte"),
                            PressUntil("playmode_alacarte", "kitchenchoice_asian_button")}),
       &KitchenChoiceCases, &ScreenScript},
      {"level",
       Then(StopTheFlow(), {Progress(0, 0), PressUntil("mainmenu_play", "continue"),
                            PressUntil("continue", "tolvash_scorer")}),
       &LevelCases, &ScreenScript},
  };
  std::vector<TRow> rows;
  TFound found;
  std::set<std::string> operations;
  bool finished = false;
  MemoryFiles files;
  AddFiles(files);
  TRunBudget::SetStopObserver([](const str& text) { gStops.push_back(text.c_str()); });
  RunGame([&](TPlatform* platform) {
    std::vector<Step> steps;
    for (TStation& station : stations) {
      for (Step& step : station.reach) steps.push_back(std::move(step));
      // The state as the station has it: its functions, and the cases of its window types.
      auto cases = std::make_shared<std::vector<Step>>();
      steps.push_back([&, name = station.name, make = station.cases, script = station.script, cases] {
        if (!script()) {
          rows.push_back({name, "", "", 0, 0, 0, "there is no script to run the cases in"});
          return true;
        }
        lua_State* L = script()->GetState();
        for (const std::string& function : CFunctions(L)) found.emplace(function, name);
        for (const std::string& operation : Operations(L)) operations.insert(operation);
        for (TCase& c : make(WindowTypes(L))) {
          if ((c.calls + " " + c.what).find(only) == std::string::npos) continue;
          auto measure = std::make_shared<TCaseMeasure>(name, script, std::move(c), &rows, &found);
          cases->push_back([measure] { return (*measure)(); });
        }
        return true;
      });
      // The cases become steps of their own as the station is reached.
      steps.push_back([cases, next = size_t(0)]() mutable {
        if (next < cases->size() && (*cases)[next]()) ++next;
        return next == cases->size();
      });
    }
    steps.push_back([&] {
      finished = true;
      made = TScripted();  // while the game they belong to is there
      TPlatform::GetInstance()->Exit(0);
      return true;
    });
    platform->AdoptTask(new TWalk(std::move(steps)));
  });
  TRunBudget::SetStopObserver(nullptr);
  if (!finished) {
    std::fprintf(stderr, "the game ended before the walk did\n");
    return 1;
  }
  return Report(rows, found, operations) ? 0 : 1;
}
