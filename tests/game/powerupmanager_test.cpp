/*
 * Runs the power-up manager against a player's saved bytes and checks how counts are read, changed
 * and written back, and how long a started power-up stays active. Start stores the raw bytes,
 * loads the settings from them and creates the manager last; the tests then move time by hand with
 * mPlay.Run. Manager and settings are created and deleted through static calls, so the fixture's
 * destructor clears them before the next test. Tests of the spatula effect also open a level
 * window and look at its clock and its effect manager.
 */
#include "game/powerup/powerupmanager.h"

#include <gtest/gtest.h>

#include <string>

#include "game/level/tolvash.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "settingsfixture.h"
#include "support/documents.h"
#include "support/gameplay.h"
#include "support/prefssandbox.h"
#include "support/tempdir.h"
#include "task/clock.h"
#include "toolkit/particle/animmanager.h"
#include "toolkit/util/mousemonitor.h"
#include "window/modalwindow.h"
#include "xml/stringtable.h"

namespace {

using EPowerup = RPowerupManager::EPowerup;
constexpr EPowerup kCookMaster = RPowerupManager::eCookMaster;
constexpr EPowerup kSpatula = RPowerupManager::eSpatulaTime;
constexpr EPowerup kSpices = RPowerupManager::eSecretSpices;

// A player whose saved power-up bytes the test writes, on a level screen driven by hand.
class PowerupManagerTest : public testing::Test {
 protected:
  // Set in the constructor, so the key is in place before Start stores the player's bytes.
  PowerupManagerTest() { TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey()); }
  ~PowerupManagerTest() override {
    // The manager goes before the settings, the reverse of the order in which Start creates them.
    // mPlay is a member and is destroyed only after this body, so it still exists here.
    RPowerupManager::DeletePowerupManager();
    TSettings::DeleteSettings();
    // The spatula-time effect reads the mouse.
    MouseMonitor::Unload();
  }

  // The player "Ada" with these saved bytes, then the settings and the manager.
  RPowerupManager* Start(const std::string& counts) {
    // The bytes must be stored first, because loading the settings afterwards is what picks them
    // up.
    StorePlayerBytes("kx_powerups", counts);
    TSettings::CreateSettings(nullptr)->LoadStateForCurrentUser();
    return RPowerupManager::CreatePowerupManager();
  }
  // The bytes in the preference file now.
  static std::string Stored() { return StoredPlayerBytes("kx_powerups"); }
  RTolvash* OpenLevel() {
    // The screen adopts the window, so tests only borrow the returned pointer. A test that orphans
    // the window has to delete it itself.
    auto* level = new RTolvash;
    level->SetWindowSize(800, 600);
    mPlay.Screen()->AdoptChild(level, true);
    return level;
  }

  GamePlay mPlay;
};

TEST_F(PowerupManagerTest, CountsAreThePlayersSignedBytesAndEveryChangeIsStoredAtOnce) {
  // The explicit length is needed: without it the string would end at the first zero byte. The
  // bytes stand in the order cook master, spatula time, secret spices, here 2, 0 and 1.
  RPowerupManager* powerups = Start(std::string("\x02\x00\x01", 3));
  EXPECT_EQ(powerups->GetNumberOf(kCookMaster), 2);
  EXPECT_EQ(powerups->GetNumberOf(kSpatula), 0);
  EXPECT_EQ(powerups->GetNumberOf(kSpices), 1);

  powerups->TakePowerup(kSpices);
  // Quitting now loses nothing: the reduced count is in the file.
  EXPECT_EQ(Stored(), std::string("\x02\x00\x00", 3));
  powerups->TakePowerup(kSpices);
  EXPECT_EQ(powerups->GetNumberOf(kSpices), 0) << "never below 0";
  // Giving raises only the middle byte, from 0 to 1; its neighbours keep 2 and 0.
  powerups->GivePowerup(kSpatula);
  EXPECT_EQ(Stored(), std::string("\x02\x01\x00", 3));
}

TEST_F(PowerupManagerTest, WithoutASavedByteCountsReadZeroAndNothingIsWritten) {
  struct Case {
    const char* what;
    bool player;
    std::string bytes;
    EPowerup powerup;
  };
  for (const Case& c : {
           Case{"no player's settings", false, std::string("\x05\x05\x05", 3), kSpatula},
           Case{"a value outside the three", true, std::string("\x05\x05\x05", 3), EPowerup(3)},
           Case{"a negative value", true, std::string("\x05\x05\x05", 3), EPowerup(-1)},
       }) {
    RPowerupManager* powerups = Start(c.bytes);
    // The manager already exists when the settings go, so its methods have to find out at each
    // call that there are none.
    if (!c.player) TSettings::DeleteSettings();
    EXPECT_EQ(powerups->GetNumberOf(c.powerup), 0) << c.what;
    powerups->GivePowerup(c.powerup);
    powerups->TakePowerup(c.powerup);
    EXPECT_EQ(powerups->GetNumberOf(c.powerup), 0) << c.what;
    EXPECT_FALSE(powerups->StartPowerup(c.powerup)) << c.what;
    // With 5 in each byte, a write through an index of 3 or -1 that landed on a neighbour would
    // show up here.
    EXPECT_EQ(Stored(), c.bytes) << c.what;
  }
}

TEST_F(PowerupManagerTest, AShortBlockIsReadAsTheCountsOfAllThree) {
  RPowerupManager* powerups = Start(std::string("\x05", 1));
  EXPECT_EQ(powerups->GetNumberOf(kSpices), 0);
  powerups->GivePowerup(kSpices);
  // The one stored byte keeps its 5, the two absent ones count as 0, and the first change writes
  // the block back at its full three bytes.
  EXPECT_EQ(Stored(), std::string("\x05\x00\x01", 3));
}

TEST_F(PowerupManagerTest, ACountAtTheTopOfItsByteStaysThere) {
  // 0x7f is 127, the largest signed byte. One more would wrap to a negative count.
  RPowerupManager* powerups = Start(std::string("\x7f\x00\x00", 3));
  powerups->GivePowerup(kCookMaster);
  EXPECT_EQ(powerups->GetNumberOf(kCookMaster), 127);
}

TEST_F(PowerupManagerTest, SpatulaTimeRunsFifteenSecondsOfPlatformTimeAndASecondPressIsRefused) {
  RPowerupManager* powerups = Start(std::string("\x00\x02\x00", 3));
  // Starting takes one from the saved count, so 2 becomes 1. The refused second press below must
  // not take another.
  EXPECT_TRUE(powerups->StartPowerup(kSpatula));
  mPlay.Run(5000);
  EXPECT_FALSE(powerups->StartPowerup(kSpatula)) << "still running";
  EXPECT_EQ(powerups->GetNumberOf(kSpatula), 1) << "one taken";
  // The screen's clock stands still (a pause screen over it); the platform timer runs on.
  mPlay.HoldClock(true);
  // 5000 + 9990 = 14990 ms, just short of the fifteen seconds. The next 32 ms bring it to 15022,
  // just past them.
  mPlay.Run(9990);
  EXPECT_TRUE(powerups->IsPowerupActive(kSpatula));
  mPlay.Run(32);
  EXPECT_FALSE(powerups->IsPowerupActive(kSpatula));
  mPlay.HoldClock(false);
  EXPECT_TRUE(powerups->StartPowerup(kSpatula));
  EXPECT_EQ(powerups->GetNumberOf(kSpatula), 0);
}

TEST_F(PowerupManagerTest, SpicesAndTheCookMasterRunForOneTickAndAreGivenBackByHand) {
  RPowerupManager* powerups = Start(std::string("\x01\x00\x01", 3));
  for (EPowerup powerup : {kSpices, kCookMaster}) {
    EXPECT_TRUE(powerups->StartPowerup(powerup));
    EXPECT_TRUE(powerups->IsPowerupActive(powerup));
    EXPECT_FALSE(powerups->StartPowerup(powerup)) << "none left, and running";
    mPlay.Run(GamePlay::kTick);
    EXPECT_FALSE(powerups->IsPowerupActive(powerup));
    EXPECT_EQ(powerups->GetNumberOf(powerup), 0);
    // Escape while it is armed: the level window gives it back.
    powerups->GivePowerup(powerup);
  }
  // Each of the two went from 1 to 0 at its start and back to 1 when given back, so the file ends
  // as it began.
  EXPECT_EQ(Stored(), std::string("\x01\x00\x01", 3));
  EXPECT_FALSE(powerups->ActivatePowerup(EPowerup(7)));
}

TEST_F(PowerupManagerTest, SpatulaTimeHoldsTheLevelsClockAndShowsItsEffectUntilItEnds) {
  // The real effect script is copied from the source tree, so the test also covers that asset.
  mPlay.WriteAsset("particles/spatulatime.lua",
                   ReadWholeFile(HM_SOURCE_DIR "/assets/particles/spatulatime.lua"));
  RPowerupManager* powerups = Start(std::string("\x00\x01\x00", 3));
  RTolvash* level = OpenLevel();
  mPlay.Run(1000);
  // Read right before the start: the level's clock has to show this same value for as long as
  // spatula time runs.
  const uint32_t held = level->mClock->GetTime();
  ASSERT_TRUE(powerups->StartPowerup(kSpatula));
  ASSERT_NE(powerups->GetSpatulaEffect(), nullptr);
  EXPECT_TRUE(level->mAnimManager->Holds(powerups->GetSpatulaEffect()));

  mPlay.Run(7000);
  EXPECT_EQ(level->mClock->GetTime(), held);
  // 7000 + 8016 = 15016 ms, just past the end, when the effect must have left the level's effect
  // manager too.
  mPlay.Run(8016);
  EXPECT_FALSE(powerups->IsPowerupActive(kSpatula));
  EXPECT_EQ(powerups->GetSpatulaEffect(), nullptr);
  EXPECT_EQ(level->mAnimManager->NumAnims(), 0u);
  // Then the clock goes on from where it stood.
  mPlay.Run(1000);
  // The bounds leave room around 1000 ms because the previous run stopped slightly after the end
  // of spatula time and time advances in ticks.
  EXPECT_GE(level->mClock->GetTime(), held + 990);
  EXPECT_LE(level->mClock->GetTime(), held + 1040);
}

TEST_F(PowerupManagerTest, TheEffectGoesWithItsLevelWindowAndTheManagerOnlyForgetsIt) {
  RPowerupManager* powerups = Start(std::string("\x00\x01\x00", 3));
  RTolvash* level = OpenLevel();
  ASSERT_TRUE(powerups->StartPowerup(kSpatula));
  ASSERT_NE(powerups->GetSpatulaEffect(), nullptr);
  // Orphaning takes the window off the screen first, so that the delete below is the only one.
  mPlay.Screen()->OrphanChild(level);
  delete level;
  EXPECT_EQ(powerups->GetSpatulaEffect(), nullptr) << "the effect manager deleted it";
  // The power-up outlives its window and still ends by time, without touching the deleted effect.
  mPlay.Run(15100);
  EXPECT_FALSE(powerups->IsPowerupActive(kSpatula));
}

TEST_F(PowerupManagerTest, WithoutALevelWindowSpatulaTimeStillRunsButShowsNothing) {
  RPowerupManager* powerups = Start(std::string("\x00\x01\x00", 3));
  ASSERT_TRUE(powerups->StartPowerup(kSpatula));
  EXPECT_EQ(powerups->GetSpatulaEffect(), nullptr);
  // Deleted while spatula time is running. The fixture's destructor calls this again, so it has to
  // cope with there being no manager.
  RPowerupManager::DeletePowerupManager();
  mPlay.Run(15100);  // the tasks find no manager and end
}

TEST_F(PowerupManagerTest, IconsAndDescriptionsFollowThePowerupsTable) {
  mPlay.WriteAsset("strings.xml", StringTableDocument({{"powerup_01_description", "Spatula"},
                                                       {"powerup_02_description", "Spices"},
                                                       {"powerup_03_description", "Master"}}));
  ASSERT_TRUE(mPlay.Platform().GetStringTable()->LoadStringTable("strings.xml"));
  struct Case {
    int powerup;
    const char* icon;
    const char* description;
  };
  // Icons are numbered one above the power-up's value, but descriptions are not: value 0 uses text
  // 03, 1 uses 01 and 2 uses 02. Values outside the three fall back to those of value 0.
  for (const Case& c : {Case{0, "gfx/powerup_icon_01", "Master"}, Case{1, "gfx/powerup_icon_02", "Spatula"},
                        Case{2, "gfx/powerup_icon_03", "Spices"}, Case{3, "gfx/powerup_icon_01", "Master"},
                        Case{-1, "gfx/powerup_icon_01", "Master"}}) {
    EXPECT_EQ(std::string(RPowerupManager::GetPowerupIconName(EPowerup(c.powerup)).c_str()), c.icon)
        << c.powerup;
    EXPECT_EQ(std::string(RPowerupManager::GetPowerupDescription(EPowerup(c.powerup)).c_str()), c.description)
        << c.powerup;
  }
}

}  // namespace
