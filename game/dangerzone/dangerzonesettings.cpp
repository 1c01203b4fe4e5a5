/*
 * Reads a level file into settings and judges whether they can be played. ParseFile loads the
 * document, Parse copies the values without judging them, and Fault then checks ranges, so
 * rejected values remain readable. Numbers are bounded while being read and again when the time is
 * totalled.
 */
#include "game/dangerzone/dangerzonesettings.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

#include "core/debug.h"
#include "game/dangerzone/match3board.h"
#include "game/powerup/powerupmanager.h"
#include "xml/xmlnode.h"

namespace {

// Leading blanks, an optional sign, then digits up to the first other character; 0 without digits.
// Kept within an int's range, since the text comes from a file.
int ReadNumber(const char* text) {
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Capping at 2^32 on each digit keeps long input from overflowing, yet stays above INT_MAX, so
  // 9999999999 still clamps to INT_MAX below.
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text)
    value = std::min<int64_t>(value * 10 + (*text - '0'), INT64_C(1) << 32);
  if (negative) value = -value;
  return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

// Counts from 1: levels 1 to 3 give level01, and 4 gives (4 - 1) / 3 + 1 = 2.
str RDangerZoneSettings::LevelFileName(unsigned levelsBeat) {
  char name[64];
  std::snprintf(name, sizeof(name), "levels/dangerzone/level%02u.xml", (levelsBeat - 1) / 3 + 1);
  return str(name);
}

bool RDangerZoneSettings::ParseLevel(unsigned levelsBeat) {
  return ParseFile(LevelFileName(levelsBeat).c_str());
}

bool RDangerZoneSettings::ParseFile(const char* name) {
  TXmlNode document;
  document.ParseFile(name);
  // The load's own outcome is not tested here; a document without the element is what gets
  // reported.
  if (!Parse(document)) {
    WriteDbg("DANGERZONE: %s holds no danger zone", name);
    return false;
  }
  const str fault = Fault();
  if (!fault.empty()) {
    WriteDbg("DANGERZONE: %s %s", name, fault.c_str());
    return false;
  }
  return true;
}

bool RDangerZoneSettings::Parse(TXmlNode& document) {
  str name;
  TXmlNode* zone = nullptr;
  document.ResetChildren();
  // Resetting zone on other names keeps the search going, and the first match stops it.
  while (!zone && document.GetNextChild(name, zone)) {
    if (name != "dangerzone") zone = nullptr;
  }
  if (!zone) return false;
  TXmlNode* child = nullptr;
  zone->ResetChildren();
  while (zone->GetNextChild(name, child)) {
    const char* text = child->GetContent().c_str();
    if (name == "minutes") {
      mMinutes = ReadNumber(text);
    } else if (name == "seconds") {
      mSeconds = ReadNumber(text);
    } else if (name == "powerup") {
      mPowerup = ReadNumber(text);
    } else if (name == "goal") {
      mGoal = ReadNumber(text);
    } else if (name == "slot") {
      // Slots are appended without clearing, so a second read into the same object keeps the
      // earlier ones.
      mSlots.push_back({static_cast<unsigned>(ReadNumber(child->GetAttribute("x").c_str())),
                        static_cast<unsigned>(ReadNumber(child->GetAttribute("y").c_str()))});
    }
  }
  return true;
}

int RDangerZoneSettings::TotalMilliseconds() const {
  // Summed in 64 bits: 2 minutes 30 seconds give 150000, while 40000 minutes give 2400000000,
  // beyond an int, and are clamped.
  const int64_t total = int64_t{mMinutes} * 60000 + int64_t{mSeconds} * 1000;
  return static_cast<int>(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}

str RDangerZoneSettings::Fault() const {
  if (TotalMilliseconds() <= 0 || mGoal <= 0) return "gives no time or no goal";
  if (mPowerup < 0 || mPowerup >= RPowerupManager::kNumPowerups)
    return str::getFormatted("gives power-up %d, not one of the three", mPowerup);
  for (const RMatch3Slot& s : mSlots) {
    // A negative coordinate was read as a large one.
    if (s.x >= RMatch3Board::kDefaultGridSize || s.y >= RMatch3Board::kDefaultGridSize)
      return str::getFormatted("has a danger slot off the board, at %d,%d", int(s.x), int(s.y));
  }
  return "";
}
