#pragma once

#include <list>
#include <memory>
#include <vector>

#include "core/str.h"
#include "game/achievement/achievementmanager.h"
#include "toolkit/window/window.h"

class RRecipe;
class RSpriteLayer;
class RScorer;
class RState;
class RTolvash;
class TSprite;
struct RScore;

class REndLevel;
TWindow* REndLevelDynamicCreate();

// The end-of-level screen, built above the level window that has just finished. The level's result
// (win or loss from the level's score, the player's progress and the dishes' achievements) is recorded
// by the level window the moment its level is over (RecordEnd); the screen shows what was recorded, and
// nothing before: it announces the achievements and fills itself: the critic's verdict, a restaurant review,
// the best and the worst dish with their reviews, the nine dish slots with their stars, the score against the
// goal, the newspaper's volume and a map of the kitchen's fifteen levels whose current star spins. The end of
// one level window is recorded once, however many end-of-level screens it asks for.
class REndLevel : public RWindow {
  // A kind of image, not of RWindow.
  HM_CREATABLE_WINDOW(REndLevel, TImage)

 public:
  struct Point {
    float x, y;
  };
  static constexpr unsigned kLevelsPerKitchen = 15;
  // The levels of a kitchen on the progress map, in the progress layer.
  static constexpr Point ENDLEVEL_PROGRESS_MARKERS[kLevelsPerKitchen] = {
      {52, 141}, {75, 116}, {101, 94}, {131, 75}, {161, 61}, {194, 49},  {229, 43}, {265, 40},
      {302, 43}, {336, 50}, {370, 61}, {401, 75}, {430, 95}, {456, 116}, {479, 141}};
  static constexpr float ENDLEVEL_PROGRESS_ICONSCALE = 0.84375f;
  static constexpr float ENDLEVEL_SPINSTAR_INC = 0.1f;
  static constexpr float ENDLEVEL_DISHSLOT_DISHSCALE = 0.7f;
  // Review stars by total / goal.
  static constexpr float ENDLEVEL_5STAR_PERCENT = 0.9f;
  static constexpr float ENDLEVEL_4STAR_PERCENT = 0.7f;
  static constexpr float ENDLEVEL_3STAR_PERCENT = 0.4f;
  static constexpr float ENDLEVEL_2STAR_PERCENT = 0.15f;

  REndLevel();
  ~REndLevel() override;

  // Shows the level's end as recorded; nothing without a level window or before its level is over.
  void PostChildrenInit(TWindowStyle& style) override;
  // The progress map, one second after the screen opened; then the current level's star spins.
  bool OnTaskAnimate() override;

  // The kitchen whose restaurant is reviewed: the a-la-carte kitchen, or the one of the level played.
  static int GetRestaurantNumber();
  // "<kind>_review_<01..03>", of the kind GetReviewKind gives.
  str GetReviewLabel() const;
  // The restaurant's review, naming it.
  str GetReview();
  // The review of the dish in the best or the worst slot; "" without a dish.
  str GetRecipeReview(RRecipe* recipe, bool bestSlot, bool worstSlot);
  // Decides the level window's result and records it in the player's saved progress, with the dishes'
  // counts and the achievements a win earns, all written to the disk before it returns; once per level
  // window.
  static void RecordEnd(RTolvash& levelWindow);
  // The nine dish slots.
  void InitializeRecipes();
  // Course counted from 1, as the slots are named.
  void InitializeRecipe(unsigned course, unsigned bar, RRecipe* recipe);

  // The rules, apart from the screen.
  // 1 to 5 stars for the total against the goal.
  static int GetReviewStars(int total, int goal);
  // The restaurant review's kind, whose words agree with the result: "5_star" for a won level; for a lost
  // one its review stars, "4_star" down to "1_star", and "near_miss" for five (at least 90% of the goal).
  static const char* GetReviewKind(int total, int goal);
  // "best", "average" or "worst" by the dish's stars; a good dish in the worst slot and a bad one in the
  // best slot are reviewed as average.
  static const char* GetRecipeReviewKind(unsigned stars, bool bestSlot, bool worstSlot);
  // In story mode, adds the total to the stars to spend, won or lost, and on a win makes the level the
  // last one beaten. Whether the level is won: the total reached the goal.
  static bool RecordLevel(RState* state, bool storyMode, int total, int goal, unsigned level);
  // Counts the dishes of the level's score entries (their type is the dish, their points its stars) in
  // the player's saved counters and returns the achievements they reach, in the order to award them.
  static std::vector<int> CountDishes(RState* state, const std::list<RScore>& scores, unsigned level);

  RRecipe* mBestRecipe = nullptr;
  RRecipe* mWorstRecipe = nullptr;
  bool mWon = false;
  unsigned mMarkerCount = kLevelsPerKitchen;
  unsigned mMarkersShown = 0;
  RSpriteLayer* mProgressLayer = nullptr;
  std::shared_ptr<TSprite> mSpinStar;

 private:
  // The level window's total and the level's goal and number.
  static int Total();
  static int Goal();
  static unsigned LevelNumber();
  static bool IsStoryMode();
  // Counts the level's dishes toward the player's achievements and earns those reached (story mode),
  // each saved at once; the counts change in memory only. The achievements newly earned, to announce.
  static std::vector<int> EarnAchievements(const RScorer& scorer);
  void ShowVerdict();
  void PlaceMarkers();
};
