/*
 * Checks the danger zone settings from file name to verdict. The number of levels beaten picks an
 * XML file, parsing fills in the time, power-up, goal and slots, and a separate check decides
 * whether those values make a playable game. The table of cases parses XML held in memory, while
 * the last two tests write files into a sandbox, rescan it and go through ParseLevel, which joins
 * all the steps. Bad values are kept as read, so a parse can succeed on a game that is then
 * refused.
 */
#include "game/dangerzone/dangerzonesettings.h"

#include <gtest/gtest.h>

#include <string>

#include "support/filesandbox.h"
#include "support/logged.h"
#include "xml/xmlnode.h"

namespace {

// Each slot is followed by a space, the last one too, so expected strings end in a space and no
// slots give an empty string.
std::string Slots(const RDangerZoneSettings& settings) {
  std::string text;
  for (const RMatch3Slot& s : settings.mSlots) text += std::to_string(s.x) + "," + std::to_string(s.y) + " ";
  return text;
}

// The file number is the levels beaten divided by three, padded to two digits: 42 / 3 gives
// level14.
TEST(DangerZoneSettings, TheGameAfterEveryThirdLevelHasAFileOfItsOwn) {
  EXPECT_EQ(std::string(RDangerZoneSettings::LevelFileName(3).c_str()), "levels/dangerzone/level01.xml");
  EXPECT_EQ(std::string(RDangerZoneSettings::LevelFileName(6).c_str()), "levels/dangerzone/level02.xml");
  EXPECT_EQ(std::string(RDangerZoneSettings::LevelFileName(30).c_str()), "levels/dangerzone/level10.xml");
  EXPECT_EQ(std::string(RDangerZoneSettings::LevelFileName(42).c_str()), "levels/dangerzone/level14.xml");
}

// Only the first dangerzone element counts, and inside it a later element replaces an earlier one
// of the same name: goal 5 then 700 gives 700, and the goal 1 of the second dangerzone is ignored.
TEST(DangerZoneSettings, ReadsTheFirstDangerZoneWithTheLastValueOfEachKind) {
  struct Case {
    const char* document;
    int minutes, seconds, powerup, goal;
    const char* slots;
    bool playable;
  };
  // Numbers are read leniently: " -2x" gives -2, "abc" gives 0, and twenty nines stop at
  // 2147483647. A slot without x has x 0, and an x of -1 shows as 4294967295 because the
  // coordinate is unsigned. One minute and -60 seconds add up to no time at all, so that game is
  // not playable.
  for (const Case& c : {
           Case{"<dangerzone><minutes>2</minutes><seconds>30</seconds><powerup>1</powerup><goal>4000</goal>"
                "<slot x=\"0\" y=\"3\"/><slot x=\"7\" y=\"5\"/></dangerzone>",
                2, 30, 1, 4000, "0,3 7,5 ", true},
           Case{"<?xml "
                "version=\"1.0\"?><other><goal>9</goal></other><dangerzone><goal>5</goal><goal>700</goal>"
                "<seconds>45</seconds><extra>1</extra></dangerzone><dangerzone><goal>1</goal></dangerzone>",
                0, 45, 0, 700, "", true},
           Case{"<dangerzone><minutes> -2x</minutes><seconds>+15 s</seconds><goal>abc</goal></dangerzone>",
                -2, 15, 0, 0, "", false},
           Case{"<dangerzone><minutes>1</minutes><seconds>-60</seconds><goal>10</goal></dangerzone>", 1, -60,
                0, 10, "", false},
           Case{"<dangerzone><seconds>99999999999999999999</seconds><goal>10</goal><slot y=\"4\"/>"
                "<powerup>2</powerup></dangerzone>",
                0, 2147483647, 2, 10, "0,4 ", true},
           // Values no game could use: a power-up outside the three, slots off the board.
           Case{"<dangerzone><seconds>9</seconds><goal>10</goal><powerup>3</powerup></dangerzone>", 0, 9, 3,
                10, "", false},
           Case{"<dangerzone><seconds>9</seconds><goal>10</goal><powerup>-1</powerup></dangerzone>", 0, 9, -1,
                10, "", false},
           Case{"<dangerzone><seconds>9</seconds><goal>10</goal><slot x=\"-1\" y=\"2\"/></dangerzone>", 0, 9,
                0, 10, "4294967295,2 ", false},
           Case{"<dangerzone><seconds>9</seconds><goal>10</goal><slot x=\"100000000\" y=\"7\"/></dangerzone>",
                0, 9, 0, 10, "100000000,7 ", false},
           Case{"<dangerzone><seconds>9</seconds><goal>10</goal><slot x=\"7\" y=\"8\"/></dangerzone>", 0, 9,
                0, 10, "7,8 ", false},
       }) {
    TXmlNode document;
    document.ParseString(c.document);
    // A fresh object for each case, so an element the document leaves out shows its default of 0
    // and not the value of the case before.
    RDangerZoneSettings settings;
    ASSERT_TRUE(settings.Parse(document)) << c.document;
    EXPECT_EQ(settings.mMinutes, c.minutes) << c.document;
    EXPECT_EQ(settings.mSeconds, c.seconds) << c.document;
    EXPECT_EQ(settings.mPowerup, c.powerup) << c.document;
    EXPECT_EQ(settings.mGoal, c.goal) << c.document;
    EXPECT_EQ(Slots(settings), c.slots) << c.document;
    EXPECT_EQ(settings.IsPlayable(), c.playable) << c.document;
  }
  // The total is capped at the largest int instead of wrapping round; 2 minutes 30 seconds is 150
  // seconds, or 150000 ms.
  RDangerZoneSettings big;
  big.mMinutes = 2147483647;
  big.mSeconds = 2147483647;
  EXPECT_EQ(big.TotalMilliseconds(), 2147483647);
  big.mMinutes = 2;
  big.mSeconds = 30;
  EXPECT_EQ(big.TotalMilliseconds(), 150000);
}

TEST(DangerZoneSettings, AMissingOrEmptyFileIsADataError) {
  FileSandbox sandbox;
  sandbox.Write("assets/levels/dangerzone/level01.xml",
                "<dangerzone><minutes>2</minutes><goal>3000</goal><slot x=\"1\" y=\"2\"/></dangerzone>");
  sandbox.Write("assets/levels/dangerzone/level02.xml", "<dangerzone><goal>3000</goal></dangerzone>");
  sandbox.Write("assets/levels/dangerzone/level03.xml", "<levels><goal>3000</goal></levels>");
  sandbox.Rescan();
  RDangerZoneSettings first;
  EXPECT_TRUE(first.ParseLevel(3));
  EXPECT_EQ(first.TotalMilliseconds(), 120000);
  EXPECT_EQ(Slots(first), "1,2 ");
  // After 6 levels the file has a goal but no time, after 9 its root is not a dangerzone, and for
  // 12 and 0 no file was written.
  for (unsigned levelsBeat : {6u, 9u, 12u, 0u}) {
    RDangerZoneSettings settings;
    EXPECT_FALSE(settings.ParseLevel(levelsBeat)) << levelsBeat;
  }
}

TEST(DangerZoneSettings, AGameThatCannotBePlayedIsNamedInTheLogWithItsFault) {
  FileSandbox sandbox;
  sandbox.Write("assets/levels/dangerzone/level01.xml",
                "<dangerzone><minutes>2</minutes><goal>3000</goal><powerup>7</powerup></dangerzone>");
  sandbox.Write(
      "assets/levels/dangerzone/level02.xml",
      "<dangerzone><minutes>2</minutes><goal>3000</goal><slot x=\"100000000\" y=\"3\"/></dangerzone>");
  sandbox.Rescan();
  RDangerZoneSettings settings;
  // The expectation sits inside the lambda, so the refusal and the log line are checked on the
  // same call.
  EXPECT_EQ(Logged([&] { EXPECT_FALSE(settings.ParseLevel(3)); }),
            "DANGERZONE: levels/dangerzone/level01.xml gives power-up 7, not one of the three\n");
  // A new object is used here, so the power-up 7 read from the first file cannot colour the second
  // message.
  EXPECT_EQ(Logged([&] { EXPECT_FALSE(RDangerZoneSettings().ParseLevel(6)); }),
            "DANGERZONE: levels/dangerzone/level02.xml has a danger slot off the board, at 100000000,3\n");
}

}  // namespace
