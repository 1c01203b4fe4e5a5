/*
 * Holds the decisions behind the end of a level, working from the arguments and the state passed
 * in, without any window. The review functions only choose words, while RecordLevel and
 * CountDishes change the player's counters and must run once per level end. CountDishes raises the
 * counters first and then compares the new values with the ladders. Writing the state to disk is
 * left to the caller.
 */
#include <cstdint>

#include "game/achievement/achievementmanager.h"
#include "game/level/endlevel.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/scorer.h"

namespace {

constexpr int kDishTypes = 75;
constexpr int kFiveStars = 5, kSixStars = 6;
// Indexed by kitchen together with kPassed, and must stay in step with the fifteen levels per
// kitchen.
constexpr unsigned kLastLevelOf[] = {15, 30, 45};
constexpr RAchievementManager::EAchievement kPassed[] = {RAchievementManager::ePassedItalian,
                                                         RAchievementManager::ePassedAsian,
                                                         RAchievementManager::ePassedFrench};

struct Rung {
  // An entry of 49 therefore needs a count of at least 50.
  int above;  // the count must exceed it
  RAchievementManager::EAchievement achievement;
};
// Highest first: a ladder awards the highest rung reached.
constexpr Rung kFiveStarLadder[] = {{199, RAchievementManager::eStars5x200},
                                    {49, RAchievementManager::eStars5x50},
                                    {19, RAchievementManager::eStars5x20},
                                    {9, RAchievementManager::eStars5x10},
                                    {0, RAchievementManager::eStars5x1}};
constexpr Rung kPerfectLadder[] = {{49, RAchievementManager::ePerfect50},
                                   {9, RAchievementManager::ePerfect10},
                                   {4, RAchievementManager::ePerfect5},
                                   {0, RAchievementManager::ePerfect1}};

template <size_t N>
void Climb(const RIntBlock* count, const Rung (&ladder)[N], std::vector<int>& reached) {
  if (!count) return;
  for (const Rung& rung : ladder) {
    // The first match wins, hence the descending order: a count of 12 fails 199, 49 and 19, passes
    // 9 and yields eStars5x10 alone. A count of 0 yields nothing.
    if (count->GetValue() > rung.above) {
      reached.push_back(rung.achievement);
      return;
    }
  }
}

}  // namespace

int REndLevel::GetReviewStars(int total, int goal) {
  // Divided as floats, since whole numbers would give 0 for any total below the goal: 450 of 1000
  // is 0.45, three stars.
  const float ratio = float(total) / float(goal);
  if (ratio >= ENDLEVEL_5STAR_PERCENT) return 5;
  if (ratio >= ENDLEVEL_4STAR_PERCENT) return 4;
  if (ratio >= ENDLEVEL_3STAR_PERCENT) return 3;
  if (ratio >= ENDLEVEL_2STAR_PERCENT) return 2;
  return 1;
}

const char* REndLevel::GetReviewKind(int total, int goal) {
  static const char* const kLost[] = {"1_star", "2_star", "3_star", "4_star", "near_miss"};
  if (total >= goal) return "5_star";
  // Only lost levels get here: 950 of 1000 has five review stars and takes index 4, near_miss.
  return kLost[GetReviewStars(total, goal) - 1];
}

const char* REndLevel::GetRecipeReviewKind(unsigned stars, bool bestSlot, bool worstSlot) {
  if (stars >= 4) return worstSlot ? "average" : "best";
  if (stars == 3) return "average";
  return bestSlot ? "average" : "worst";
}

bool REndLevel::RecordLevel(RState* state, bool storyMode, int total, int goal, unsigned level) {
  // Reaching the goal exactly is a win.
  const bool won = total >= goal;
  if (!storyMode || !state) return won;
  if (RIntBlock* stars = state->GetIntBlock("kx_numstars")) stars->Add(total);
  // Stores the level's number instead of counting up: beating level 7 writes 7.
  if (RIntBlock* beaten = state->GetIntBlock("kx_levelsbeat"); beaten && won) beaten->SetValue(int(level));
  return won;
}

// Does not check for a win itself, though it reports passed kitchens: call it for won levels only.
std::vector<int> REndLevel::CountDishes(RState* state, const std::list<RScore>& scores, unsigned level) {
  std::vector<int> reached;
  if (!state) return reached;

  if (VBinaryBlock* unique = state->GetBinaryBlock("kx_a_unique")) {
    for (const RScore& score : scores) {
      // The type is checked against the block's own size before it is used as an index.
      if (score.mPoints >= kFiveStars && score.mType >= 0 && score.mType < unique->GetSize())
        unique->Set(1, score.mType, 1);
    }
    // An empty block must not pass as complete, since the loop below would find no dish missing.
    bool all = unique->GetSize() > 0;
    for (int i = 0; all && i < unique->GetSize(); ++i) all = unique->Get(i) != 0;
    if (all) reached.push_back(RAchievementManager::eAllDishesFiveStars);
  }

  // A skip's entry (type -1) is no dish.
  RIntBlock* five = state->GetIntBlock("kx_a_num5");
  RIntBlock* six = state->GetIntBlock("kx_a_num6");
  for (const RScore& score : scores) {
    if (score.mType < 0 || score.mType >= kDishTypes) continue;
    if (score.mPoints == kSixStars && six) six->Add(1);
    // A six star dish counts in both: dishes of 6, 5, 5 and 3 stars add 1 to six and 3 to five.
    if ((score.mPoints == kSixStars || score.mPoints == kFiveStars) && five) five->Add(1);
  }
  Climb(five, kFiveStarLadder, reached);
  Climb(six, kPerfectLadder, reached);

  for (int kitchen = 0; kitchen < 3; ++kitchen) {
    if (level == kLastLevelOf[kitchen]) reached.push_back(kPassed[kitchen]);
  }
  const RBoolBlock* usedCookMaster = state->GetBoolBlock("kx_a_usedcookmaster");
  // Needs the block to exist and be false; without the block nothing is awarded.
  if (level == kLastLevelOf[2] && usedCookMaster && !usedCookMaster->GetValue())
    reached.push_back(RAchievementManager::eNoCookMaster);
  return reached;
}
