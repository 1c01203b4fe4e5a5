/*
 * Writes a finished danger zone game into the player's saved blocks. RecordGame runs for any
 * result and creates the blocks it misses, starting from false and 0; CountWin is the separate
 * step for a win, finds the kitchen's counter through WinsIn and creates nothing, so a missing
 * counter leaves the win uncounted.
 */
#include "game/dangerzone/dzresult.h"

#include <memory>

#include "core/debug.h"
#include "toolkit/state/state.h"

namespace {

// The first kitchen holds four danger zones, the others five: one win fewer earns its achievement.
const RDZResult::KitchenWins kKitchenWins[] = {
    {"kx_a_numcboh1", 17, 3},
    {"kx_a_numcboh2", 18, 4},
    {"kx_a_numcboh3", 19, 4},
};

}  // namespace

const RDZResult::KitchenWins* RDZResult::WinsIn(int kitchen) {
  // The bound 3 is the number of rows in kKitchenWins and has to change with the table.
  return kitchen >= 0 && kitchen < 3 ? &kKitchenWins[kitchen] : nullptr;
}

const char* RDZResult::Sound() const {
  return IsWin() ? "audio/sfx/minigame_win.ogg" : "audio/sfx/minigame_loss.ogg";
}

bool RDZResult::RecordGame(RState* state, TPrefs* prefs) {
  if (!state) {
    WriteDbg("DANGERZONE END: State Not Found!");
    return false;
  }
  RBoolBlock* seen = state->GetBoolBlock("kx_seendztutorial");
  if (!seen) {
    WriteDbg("DANGERZONE END: Bool Block Not Found");
    seen = state->AdoptBlock(std::make_unique<RBoolBlock>("kx_seendztutorial", false, prefs));
  }
  seen->SetValue(true);
  seen->Save();
  RIntBlock* played = state->GetIntBlock("kx_dzplayed");
  if (!played) {
    WriteDbg("DANGERZONE END: Int Block Not Found");
    played = state->AdoptBlock(std::make_unique<RIntBlock>("kx_dzplayed", 0, prefs));
  }
  played->Add(1);
  played->Save();
  return true;
}

int RDZResult::CountWin(RState& state, int kitchen) {
  const KitchenWins* wins = WinsIn(kitchen);
  RIntBlock* count = wins ? state.GetIntBlock(wins->key) : nullptr;
  if (!count) {
    WriteDbg("DANGERZONE END: No count of wins for kitchen %d", kitchen);
    return -1;
  }
  count->Add(1);
  // In kitchen 0 the fourth win makes 4 > 3 and returns 17. Later wins return 17 again, because
  // the count stays above the threshold.
  const int achievement = count->GetValue() > wins->threshold ? wins->achievement : -1;
  count->Save();
  return achievement;
}
