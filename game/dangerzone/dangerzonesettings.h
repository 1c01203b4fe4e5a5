#pragma once

#include <vector>

#include "core/str.h"
#include "game/dangerzone/match3types.h"

class TXmlNode;

// One danger-zone game as its level file describes it: the time limit, the power-up a win gives, the
// goal score and the danger slots (cells of the 8-by-8 board), from "levels/dangerzone/level%02d.xml":
//   <dangerzone> <minutes>2</minutes> <seconds>30</seconds> <powerup>1</powerup> <goal>4000</goal>
//                <slot x="0" y="3"/> <slot x="7" y="5"/> </dangerzone>
// The first top-level "dangerzone" element counts; its children come in any order, the last of a kind
// wins and slots add up in file order. Numbers read as decimal text, 0 when there is none.
class RDangerZoneSettings {
 public:
  // A game is played after every third level: the file that follows the levels beaten, numbered from 1.
  static str LevelFileName(unsigned levelsBeat);

  // Reads the file of the game after this many levels beaten. A missing file, or one that cannot be
  // played, is a data error: false, with a message (the values read stay, for the data check).
  bool ParseLevel(unsigned levelsBeat);
  bool ParseFile(const char* name);
  // Reads the "dangerzone" element among the children of a parsed document; false when there is none.
  bool Parse(TXmlNode& document);
  // Why the game cannot be played ("" when it can): it needs time and a goal above 0, one of the three
  // power-ups and its danger slots on the board.
  str Fault() const;
  bool IsPlayable() const { return Fault().empty(); }
  // The time limit, kept within an int's range.
  int TotalMilliseconds() const;

  int mMinutes = 0;
  int mSeconds = 0;
  // A power-up: 0 cook master, 1 spatula time, 2 secret spices.
  int mPowerup = 0;
  int mGoal = 0;
  std::vector<RMatch3Slot> mSlots;
};
