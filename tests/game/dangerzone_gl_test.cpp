/*
 * Runs the danger zone's widget against a real layout, with the scorer, timer and inspector
 * pictures it works with by name. SetUp writes a small level file and string table, stores a
 * player's progress, then builds the window from a script, so the zone picks its level up from
 * that state. The tests then drive the board through swaps, planted pieces, timer changes or
 * script calls, and read the outcome from both the board and its neighbouring widgets. Most wait
 * for the board to rest first, because lives are charged at a rest.
 */
#include <gtest/gtest.h>

#include "boardscreenfixture.h"

#include <string>

#include "game/dangerzone/dangerzone.h"
#include "game/dangerzone/match3piece.h"
#include "game/shell/settings.h"
#include "prefs/prefs.h"
#include "support/documents.h"
#include "support/prefssandbox.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/scorer.h"
#include "toolkit/widget/timer.h"
#include "widget/image.h"
#include "xml/stringtable.h"

namespace {

// The danger zone's screen after three levels beaten, with its danger slots down the right edge, on the
// game's staged pictures and faces.
class GLDangerZoneTest : public GLBoardScreenTest {
 protected:
  void SetUp() override {
    GLBoardScreenTest::SetUp();
    // The layout script below names RDangerZone as a window type, so the name has to be registered
    // before Make runs it.
    Manager()->AddWindowType("RDangerZone", RDangerZone::ClassId());
    for (const char* name : {"match3/over.png", "match3/selected.png", "gfx/inspector_frame.png",
                             "gfx/inspector_right_happy.png", "gfx/inspector_right_sad.png"})
      Stage("graphics", name);
    Stage("fonts", "fonts/body_sans.mvec");
    Stage("fonts", "fonts/title_round.mvec");
    mPlatform.SetUpMiniVecDraw();
    mFiles.Write("assets/levels/dangerzone/level01.xml",
                 "<dangerzone><minutes>1</minutes><seconds>30</seconds><powerup>1</powerup><goal>3000</goal>"
                 "<slot x=\"7\" y=\"2\"/><slot x=\"7\" y=\"3\"/><slot x=\"7\" y=\"4\"/></dangerzone>");
    mFiles.Write("assets/strings.xml",
                 StringTableDocument({{"localizer_number_tens_format", "%%d"},
                                      {"localizer_number_thousands_format", "%%d,%%03d"}}));
    mFiles.Rescan();
    ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("strings.xml"));
    // A player who has beaten three levels and seen the tutorial.
    TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
    TPlatform::SetConfig(TPlatform::kInstallKey, "");
    {
      // The inner scope ends this object's life before the settings are created, so the player is
      // already written when they load.
      TPrefs prefs(true);
      prefs.SetStr(TSettings::kNameKey, "Ada", 0, false);
      prefs.SetInt("curuser", 0, -1, true);
    }
    RState* state = TSettings::CreateSettings(nullptr)->GetState();
    // Progress has to be set before the zone is made: three levels beaten is what leads it to
    // level01.xml.
    state->GetIntBlock("kx_levelsbeat")->SetValue(3);
    state->GetBoolBlock("kx_seendztutorial")->SetValue(true);
    // After the settings, which load the player's language.
    ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("strings.xml"));
    const std::string text = "font = { 'fonts/title_round.mvec', 30, Color(74, 44, 42) }";
    // The child names matter, since the tests fetch the widgets by them. The grid is 448 wide and
    // 448 high with pieces of 56, so it holds 8 by 8 cells and x = 7 in the level file is the last
    // column.
    mZone = Make<RDangerZone>(
        "RWindow { name = 'dangerzone_location', image = 'backgrounds/italian.png' }, "
        "RActiveTextLayer { name = 'dangerzone_activetext', w = 800, h = 600 }, "
        "RWindow { name = 'screen', w = 800, h = 600, "
        "  RWindow { name = 'frame', x = 168, y = 68, image = 'match3/board.png' }, "
        "  RScorer { name = 'dangerzone_scorer', x = 620, y = 20, w = 120, h = 40, incrementsteps = 1, " +
            text +
            " }, "
            "  Text { name = 'dangerzone_goal', x = 620, y = 56, w = 120, h = 40, " +
            text +
            " }, "
            "  RTimer { name = 'dangerzone_timer', x = 40, y = 20, w = 120, h = 40, " +
            text +
            " }, "
            "  Bitmap { name = 'dangerzone_inspector_frame', x = 0, y = 0, image = 'gfx/inspector_frame.png' "
            "}, "
            "  Bitmap { name = 'dangerzone_inspector', x = 640, y = 230, image = "
            "'gfx/inspector_right_happy.png' "
            "}, "
            "  RDangerZone { name = 'dangerzone_game', x = 176, y = 76, w = 448, h = 448, piecew = 56, "
            "pieceh = 56, pieces = { " +
            mPieces + "} } }",
        "dangerzone_game");
  }
  // The settings go last, so they still exist while the fixture's own teardown runs.
  void TearDown() override {
    GLToolkitFixture::TearDown();
    TSettings::DeleteSettings();
  }
  // Null until the last step of SetUp, so each test asserts it before use.
  RDangerZone* mZone = nullptr;
};

TEST_F(GLDangerZoneTest, TheGameOfTheLevelsBeatenIsSetUpBesideItsInspectorAndTimer) {
  ASSERT_NE(mZone, nullptr);
  ASSERT_TRUE(mZone->IsPlayable());
  RDangerZoneBoard* game = mZone->GetGame();
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(game->GetGoal(), 3000);
  EXPECT_EQ(game->GetDangerSlots().size(), 3u);
  EXPECT_EQ(game->GetNumKinds(), 8u);
  EXPECT_TRUE(game->IsDangerzoneClean());
  // The slots are on the right edge, so the inspector stands at the right, level with the first one.
  EXPECT_EQ(mZone->GetInspectorSide(), 1);
  EXPECT_EQ(Get<TImage>("dangerzone_inspector_frame")->GetRect().left, 615);
  // The first danger slot is in row 2, the smallest y of the three, which puts the frame's top at
  // 122 + 84 = 206.
  EXPECT_EQ(Get<TImage>("dangerzone_inspector_frame")->GetRect().top, 122 + 42 * 2);
  // One minute and thirty seconds from the level file, in milliseconds.
  EXPECT_EQ(Get<RTimer>("dangerzone_timer")->GetTime(), 90000);
  EXPECT_FALSE(Get<RTimer>("dangerzone_timer")->IsIncrementing());
  ASSERT_TRUE(Rest(mZone));

  // A run scores through the scorer, and a problem piece in a danger slot at a rest saddens the
  // inspector.
  const RMatch3Move move = game->FindPossibleMove();
  ASSERT_TRUE(move.valid);
  Swap(mZone, move);
  ASSERT_TRUE(Rest(mZone));
  // The shortest run is three pieces at 100 each. Problem pieces or a cascade can only raise that,
  // so the test sets a lower bound.
  EXPECT_GE(Get<RScorer>("dangerzone_scorer")->GetTotalScore(), 300);
  EXPECT_EQ(Get<RScorer>("dangerzone_scorer")->GetTotalScore(), game->GetTotal());
  // Kind 6 is a problem piece and (7, 3) is one of the level's danger slots. Calling ClearMatches
  // on the resting board charges one life, 3 to 2, and then replaces the piece, which is why the
  // slots are clean again below.
  game->SetPieceKind({7, 3}, 6);
  game->ClearMatches();
  EXPECT_EQ(game->GetLives(), 2);
  EXPECT_TRUE(mZone->IsInspectorSad());
  EXPECT_TRUE(game->IsDangerzoneClean());
  Ticks(10);
  BeginFrame(0x000000FF);
  mDisplay.Screenshot("dangerzone", TRect(0, 0, 800, 600));
  EndFrame();
  // Three seconds later the inspector is happy again.
  Ticks(200);
  EXPECT_FALSE(mZone->IsInspectorSad());
}

TEST_F(GLDangerZoneTest, AGameLostOnTimeEndsWhenTheTimerReachesZero) {
  ASSERT_NE(mZone, nullptr);
  ASSERT_TRUE(Rest(mZone));
  RDangerZoneBoard* game = mZone->GetGame();
  // Shortens the 90 seconds to 40 milliseconds. Setting the time does not end the game by itself;
  // the timer has to run down during the ticks.
  Get<RTimer>("dangerzone_timer")->SetTime(40);
  EXPECT_FALSE(game->HasEnded());
  Ticks(4);
  EXPECT_TRUE(game->HasEnded());
  // Lives are untouched and the total is short of the goal, so time alone ended the game.
  EXPECT_EQ(game->GetLives(), 3);
  EXPECT_LT(game->GetTotal(), game->GetGoal());
}

TEST_F(GLDangerZoneTest, ALossOfTheLastLifeAtARestEndsTheGame) {
  ASSERT_NE(mZone, nullptr);
  ASSERT_TRUE(Rest(mZone));
  RDangerZoneBoard* game = mZone->GetGame();
  // Each rest cleans the slot after charging for it, so the problem piece must be planted again
  // every round. Lives go 3, 2, 1, 0, and the check at the top shows that the game goes on until
  // the last one is lost.
  for (int life = 0; life < 3; ++life) {
    EXPECT_FALSE(game->HasEnded());
    game->SetPieceKind({7, 2}, 5);
    game->ClearMatches();
  }
  EXPECT_EQ(game->GetLives(), 0);
  EXPECT_TRUE(game->HasEnded());
}

TEST_F(GLDangerZoneTest, TheGameCountsAsCheatingInCheatModeOnly) {
  ASSERT_NE(mZone, nullptr);
  for (const char* mode : {"0", "1"}) {
    // The zone already exists here, so the mode must take effect when the script asks, not when
    // the window is built.
    TPlatform::SetConfig(TPlatform::kCheatMode, mode);
    ASSERT_EQ(Run("cheater = IsCheater()"), "");
    // Compares the text through std::string, since comparing the bare pointers would not compare
    // their contents.
    EXPECT_EQ(Global("cheater"), std::string(mode) == "1" ? "true" : "false") << mode;
  }
}

TEST_F(GLDangerZoneTest, TheGameEndsOnceWhenTheShownScoreReachesTheGoal) {
  ASSERT_NE(mZone, nullptr);
  ASSERT_TRUE(Rest(mZone));
  // An empty result means the script ran without an error. The skip adds the whole goal to a total
  // of 0, giving exactly 3000.
  EXPECT_EQ(Run("DoSkip()"), "");
  EXPECT_TRUE(mZone->GetGame()->HasEnded());
  EXPECT_EQ(Get<RScorer>("dangerzone_scorer")->GetTotalScore(), 3000);
  Ticks(5);
  // The zone's script functions must still answer after the game has ended.
  EXPECT_EQ(Run("return IsCheater()"), "");
}

}  // namespace
