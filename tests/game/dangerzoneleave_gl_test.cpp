// The danger zone left on the real game between the end of its time and the rest of its board, while a
// swap the player made is still in flight: through the pause's Main menu, or by closing the game (the
// quit event of the close button and of SIGTERM). The game is recorded all the same, on what had scored,
// and the disk holds it once the game has ended.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/dangerzone/dangerzone.h"
#include "gamewalkfixture.h"
#include "support/casename.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/timer.h"

namespace {

using namespace gamewalk;

// One frame a pass, and a few passes after each step: a swap takes many passes to land.
constexpr uint32_t kFrameMs = 16;
constexpr int kSettlePasses = 8;

enum class ELeave { kPausesMainMenu, kClose };

struct Leave {
  const char* name;
  ELeave how;
};

std::ostream& operator<<(std::ostream& out, const Leave& leave) {
  return out << leave.name;
}

class GLDangerZoneLeaveTest : public GameWalkTest, public testing::WithParamInterface<Leave> {
 protected:
  // The game wherever it stands in the stack of boxes.
  static RDangerZone* Zone() {
    TWindow* screen = Windows()->GetScreen();
    return screen ? TWindow::GetCast<RDangerZone>(screen->GetChildWindow("dangerzone_game", -1)) : nullptr;
  }
  static RState* State() { return TSettings::GetInstance()->GetState(); }

  // The first danger zone, its tutorial seen, then a swap; the time runs out while the swap is in flight,
  // and the player leaves as soon as the game has ended.
  static std::vector<Step> LeaveWithASwapInFlight(const std::function<void()>& leave) {
    return {
        Check([] {
          State()->GetIntBlock("kx_levelsbeat")->SetValue(3);
          State()->GetBoolBlock("kx_seendztutorial")->SetValue(true);
        }),
        Click("mainmenu_play"),
        Until([] { return OnTop("dangerzone_game") && !Zone()->GetGame()->ArePiecesMoving(); }),
        [] {
          const RMatch3Move move = Zone()->GetGame()->FindPossibleMove();
          if (!move.valid) return false;
          for (const RMatch3Slot& cell : {move.first, move.second}) {
            const TPoint at = Zone()->GridToPosition(cell.x, cell.y, true, true);
            PushMouse(SDL_MOUSEMOTION, at);
            PushMouse(SDL_MOUSEBUTTONDOWN, at);
            PushMouse(SDL_MOUSEBUTTONUP, at);
          }
          return true;
        },
        Until([] {
          if (!Zone()->GetGame()->ArePiecesMoving()) return false;
          OnTopAs<RTimer>("dangerzone_timer")->SetTime(0);
          return true;
        }),
        Until([leave] {
          const RDangerZoneBoard& game = *Zone()->GetGame();
          if (!game.HasEnded()) return false;
          EXPECT_FALSE(game.IsOver()) << "the swap landed before the game was left";
          EXPECT_LT(game.GetTotal(), game.GetGoal());
          leave();
          return true;
        }),
    };
  }

  int SavedGamesPlayed() const {
    TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
    TFile::mUserDir = (mHome.path() + "/Orrindel/Tolvash").c_str();
    const TPrefs saved(false);
    return saved.GetInt("kx_dzplayed", -1, 0);
  }
};

TEST_P(GLDangerZoneLeaveTest, AnEndedGameLeftBeforeItsBoardRestsIsRecorded) {
  std::vector<Step> steps = NewPlayer("Bot");
  if (GetParam().how == ELeave::kPausesMainMenu) {
    for (Step& step : LeaveWithASwapInFlight([] { Key(SDLK_ESCAPE)(); })) steps.push_back(std::move(step));
    steps.insert(steps.end(), {Screen("pause_mainmenu"), Check([] {
                                 EXPECT_FALSE(Zone()->GetGame()->IsOver())
                                     << "the pause opened after the rest";
                               }),
                               Click("pause_mainmenu"), Screen("mainmenu_play"),
                               Check([] { EXPECT_EQ(State()->GetIntBlock("kx_dzplayed")->GetValue(), 1); }),
                               Click("mainmenu_quit"), Screen("quit_yes"), Click("quit_yes")});
  } else {
    const auto close = [] {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    };
    for (Step& step : LeaveWithASwapInFlight(close)) steps.push_back(std::move(step));
  }
  ASSERT_TRUE(Play(std::move(steps), kFrameMs, kSettlePasses));
  EXPECT_EQ(SavedGamesPlayed(), 1) << "the next start would play the same danger zone again";
}

INSTANTIATE_TEST_SUITE_P(Ways, GLDangerZoneLeaveTest,
                         testing::Values(Leave{"the pause's Main menu", ELeave::kPausesMainMenu},
                                         Leave{"the game closed", ELeave::kClose}),
                         NameOfCase());

}  // namespace
