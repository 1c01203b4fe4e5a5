/*
 * Ends a level in two stages: RecordEnd settles the result on the level window, and a screen built
 * later reads it back from there. RecordEnd fixes win or loss, updates the player's state,
 * collects the achievements a win earns and writes the saves. PostChildrenInit stops early if that
 * has not happened; otherwise it fills in the texts, reviews and dish slots and starts the
 * animation. OnTaskAnimate then places the map's markers after a delay and turns the current star.
 * The level window and the current level are reached through RTolvash's globals, so the helpers
 * return zero when these are null.
 */
#include "game/level/endlevel.h"

#include <utility>

#include "core/debug.h"
#include "game/achievement/achievementmanager.h"
#include "game/kitchen/kitchenchoice.h"
#include "game/kitchen/recipetab.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "render/texture.h"
#include "sprite/sprite.h"
#include "toolkit/state/state.h"
#include "toolkit/util/util.h"
#include "toolkit/widget/scorer.h"
#include "toolkit/window/spritelayer.h"
#include "xml/stringtable.h"

namespace {

constexpr uint32_t kAnimationInterval = 16;
constexpr uint32_t kMapDelay = 1000;      // ms before the progress map shows
// With the factor 0.1 this is 0.00625 radians per ms: a 16 ms frame turns the star by 0.1, a full
// turn taking about a second.
constexpr float kRadiansPerMs = 0.0625f;  // times ENDLEVEL_SPINSTAR_INC
constexpr float kComingAlpha = 0.4f;
// Variants are numbered from 1, so the string table needs entries 01 to 03 for each restaurant
// kind and 01 to 10 for each dish kind.
constexpr int kReviewVariants = 3, kDishReviewVariants = 10;
constexpr float kStarX = 59, kStarStep = 15, kStarY = 22;

// A dish slot holds its dish at (26, 23) and a row of stars 15 pixels apart from (59, 22), as for dish
// pictures of 42 pixels (the dish then lies in the ticket's hollow, clear of its edge): the dish
// pictures, drawn larger for the recipe book, are shown at the size such a picture would have, and the
// stars at a size their spacing fits.
constexpr float kSlotDishSide = 42;
constexpr float kSlotStarScale = 0.6f;
constexpr unsigned kGoodDishStars = 4;
const TVec2 kDishPlace(26, 23);

std::shared_ptr<TSprite> PictureAt(const std::shared_ptr<TTexture>& texture, TVec2 centre, float scale) {
  std::shared_ptr<TSprite> sprite = TSprite::Create(0, texture);
  sprite->mDrawSpec = TDrawSpec(centre, 1, scale, 0);
  return sprite;
}

// Without a string table the bare label is returned and the argument is dropped.
str StringTableText(const str& label, const str& argument) {
  TStringTable* table = TPlatform::GetInstance()->GetStringTable();
  return table ? table->GetString(label, argument) : label;
}

}  // namespace

TWindow* REndLevelDynamicCreate() {
  return new REndLevel;
}

REndLevel::REndLevel() : mSpinStar(TSprite::Create(0)) {}

REndLevel::~REndLevel() = default;

int REndLevel::Total() {
  RTolvash* level = RTolvash::gTolvash;
  return level && level->mScorer ? level->mScorer->GetTotalScore() : 0;
}

int REndLevel::Goal() {
  return RTolvash::gLevel ? RTolvash::gLevel->mGoal : 0;
}

unsigned REndLevel::LevelNumber() {
  return RTolvash::gLevel ? RTolvash::gLevel->mNumber : 0;
}

bool REndLevel::IsStoryMode() {
  return !RKitchenChoice::IsAlaCarte();
}

void REndLevel::PostChildrenInit(TWindowStyle& style) {
  RWindow::PostChildrenInit(style);
  RTolvash* levelWindow = RTolvash::gTolvash;
  if (!levelWindow) return;
  if (!levelWindow->mResult.recorded) {
    // Built before the level is over: the level's own end records, and asks for its screen.
    WriteDbg("ENDLEVEL: the level is not over");
    return;
  }
  // Must be set before ShowVerdict and PlaceMarkers, which both choose by it.
  mWon = levelWindow->mResult.won;
  ShowVerdict();
  // Announced once, by the first screen.
  const std::vector<int> earned = std::exchange(levelWindow->mResult.toAnnounce, {});
  if (RAchievementManager* manager = RAchievementManager::GetInstance()) {
    for (int achievement : earned) manager->ShowPopup(RAchievementManager::EAchievement(achievement));
  }

  const int total = Total(), goal = Goal();
  mProgressLayer = GetCast<RSpriteLayer>(GetChildWindow("endlevel_progress", -1));
  // Place of the level within its kitchen, from 1 to 15: level 17 gives 2, while level 30 gives 0
  // and is turned into 15.
  mMarkerCount = LevelNumber() % kLevelsPerKitchen;
  if (mMarkerCount == 0) mMarkerCount = kLevelsPerKitchen;
  if (RScorer* scorer = GetCast<RScorer>(GetChildWindow("endlevel_scorer", -1)))
    scorer->AddScore(total, 1.0f, 0);
  SetTextText("endlevel_restaurant_review", GetReview());
  SetTextText("endlevel_score", str::getFormatted("%d / %d", total, goal));
  SetTextText("endlevel_volume",
              StringTableText("endlevel_newspapervolume", str::getFormatted("%u", LevelNumber())));
  // The best dish comes first because the search for the worst takes it as its argument.
  mBestRecipe = levelWindow->GetBestRecipe(nullptr);
  mWorstRecipe = levelWindow->GetWorstRecipe(mBestRecipe);
  SetTextText("endlevel_bestdish_review", GetRecipeReview(mBestRecipe, true, false));
  SetTextText("endlevel_worstdish_review", GetRecipeReview(mWorstRecipe, false, true));
  InitializeRecipes();
  StartWindowAnimation(kAnimationInterval, true, true, false);
}

void REndLevel::ShowVerdict() {
  SetTextLabel("endlevel_title_text", mWon ? "endlevel_win" : "endlevel_lose");
  const char* next = mWon ? "endlevel_continue" : "endlevel_retry";
  // Text and shadow are two windows and must get the same label, or the shadow would show
  // different words.
  SetTextLabel("endlevel_continue_text", next);
  SetTextLabel("endlevel_continue_shadow", next);
  SetImageTexture("endlevel_critic", mWon ? "gfx/critic_thumbsup" : "gfx/critic_thumbsdown", 1.0f, false);
}

bool REndLevel::OnTaskAnimate() {
  RWindow::OnTaskAnimate();
  // A la carte has no progress map, so neither the markers nor the spinning star are touched.
  if (!IsStoryMode()) return true;
  // PlaceMarkers brings the count to 15 in one call, so it runs once and later ticks take the
  // spinning branch.
  if (mMarkersShown < kLevelsPerKitchen) {
    if (mRunningTime > kMapDelay) PlaceMarkers();
  } else {
    RUtil::InvalidateScreen();
    mSpinStar->mDrawSpec.mMatrix.Rotate(float(mFrameTime) * kRadiansPerMs * ENDLEVEL_SPINSTAR_INC);
  }
  return true;
}

void REndLevel::PlaceMarkers() {
  // Markers are indexed from 0: the second level of a kitchen has the marker at index 1.
  const unsigned current = mMarkerCount - 1;
  for (; mMarkersShown < kLevelsPerKitchen; ++mMarkersShown) {
    // Still counts the marker without a layer, so the loop ends and the map is not tried again on
    // every tick.
    if (!mProgressLayer) continue;
    const Point& p = ENDLEVEL_PROGRESS_MARKERS[mMarkersShown];
    // A won level gets the shared sprite that OnTaskAnimate rotates. After a loss the current
    // marker falls through to the plain star and, not being below current, is drawn faint like the
    // levels to come.
    if (mMarkersShown == current && mWon) {
      mSpinStar->SetTexture(TTexture::Get("gfx/progressstar_current"));
      mSpinStar->mDrawSpec = TDrawSpec(TVec2(p.x, p.y), 1, 1, 0);
      mProgressLayer->AddSprite(mSpinStar);
      continue;
    }
    std::shared_ptr<TSprite> star = TSprite::Create(0, TTexture::Get("gfx/progressstar_old"));
    const float alpha = mMarkersShown < current ? 1.0f : kComingAlpha;
    star->mDrawSpec = TDrawSpec(TVec2(p.x, p.y), alpha, ENDLEVEL_PROGRESS_ICONSCALE, 0);
    mProgressLayer->AddSprite(star);
  }
}

int REndLevel::GetRestaurantNumber() {
  if (!IsStoryMode()) {
    const int kitchen = RKitchenChoice::ALACARTE_CURRENTLOCATION;
    // Any kitchen other than these two counts as restaurant 0.
    return kitchen == RKitchenChoice::kAsian || kitchen == RKitchenChoice::kFrench ? kitchen : 0;
  }
  const unsigned level = LevelNumber();
  // Subtracting 1 keeps a kitchen's last level in it: level 15 gives 14 / 15 = 0, level 16 gives
  // 1.
  return level ? int((level - 1) / kLevelsPerKitchen) : 0;
}

str REndLevel::GetReviewLabel() const {
  // Drawn anew on each call, so two calls for the same result may give different labels.
  const int variant = int(TPlatform::GetInstance()->Rand() % kReviewVariants) + 1;
  return str::getFormatted("%s_review_%02d", GetReviewKind(Total(), Goal()), variant);
}

str REndLevel::GetReview() {
  const str restaurant = GetString(str::getFormatted("restaurant_%d", GetRestaurantNumber()));
  return StringTableText(GetReviewLabel(), restaurant);
}

str REndLevel::GetRecipeReview(RRecipe* recipe, bool bestSlot, bool worstSlot) {
  if (!recipe) return str();
  const char* kind = GetRecipeReviewKind(recipe->GetActualStars(), bestSlot, worstSlot);
  const int variant = int(TPlatform::GetInstance()->Rand() % kDishReviewVariants) + 1;
  const str text = GetString(str::getFormatted("%s_dish_%02d", kind, variant));
  str dish = GetString(recipe->mName);
  // Bold is closed and reopened at a space, which fits only an intro that opens bold before the
  // name.
  dish.replace(" ", "</b> <b>");
  const str intro = StringTableText(str::getFormatted("%s_dish_intro", kind), dish);
  return str::getFormatted("%s %s", intro.c_str(), text.c_str());
}

void REndLevel::RecordEnd(RTolvash& levelWindow) {
  RTolvash::RResult& result = levelWindow.mResult;
  // A second call must stop here, or the total would be added to the player's stars again and the
  // dishes counted twice.
  if (result.recorded) return;
  result.recorded = true;
  TSettings* settings = TSettings::GetInstance();
  RState* state = settings ? settings->GetState() : nullptr;
  const int total = levelWindow.mScorer ? levelWindow.mScorer->GetTotalScore() : 0;
  result.won = RecordLevel(state, IsStoryMode(), total, Goal(), LevelNumber());
  // Only a win counts dishes; after a loss the counters stay as they were.
  if (result.won && levelWindow.mScorer) result.toAnnounce = EarnAchievements(*levelWindow.mScorer);
  // Comes after both steps that change the state, so one save holds the stars, the level beaten
  // and the dish counts.
  if (state && IsStoryMode()) state->SaveBlocks();
  // Not held to the end of the pass: the screen this pass builds may be the last thing the game does.
  TPrefs::WriteHeldSaves();
}

std::vector<int> REndLevel::EarnAchievements(const RScorer& scorer) {
  std::vector<int> earned;
  if (!IsStoryMode()) return earned;
  TSettings* settings = TSettings::GetInstance();
  if (!settings) return earned;
  RAchievementManager* manager = RAchievementManager::GetInstance();
  // CountDishes raises the counters even when there is no manager to award anything.
  for (int reached : CountDishes(settings->GetState(), scorer.GetScores(), LevelNumber())) {
    // Only achievements the manager accepts as earned now are kept for the screen to announce.
    if (manager && manager->EarnAchievement(RAchievementManager::EAchievement(reached), true))
      earned.push_back(reached);
  }
  return earned;
}

void REndLevel::InitializeRecipes() {
  RLevel* level = RTolvash::gLevel;
  if (!level) return;
  RRecipe* const* courses[] = {level->mAppetizers, level->mEntrees, level->mDesserts};
  for (unsigned course = 0; course < 3; ++course) {
    for (unsigned bar = 0; bar < RLevel::kBars; ++bar)
      InitializeRecipe(course + 1, bar, courses[course][bar]);
  }
}

void REndLevel::InitializeRecipe(unsigned course, unsigned bar, RRecipe* recipe) {
  RSpriteLayer* slot =
      GetCast<RSpriteLayer>(GetChildWindow(str::getFormatted("dishback_course%u_%u", course, bar), -1));
  // A bar that cooked nothing in the course leaves its slot empty.
  if (!slot || !recipe) return;
  slot->SetTexture(TTexture::Get("gfx/holder_dish"), 1.0f);
  const unsigned stars = recipe->GetActualStars();
  const std::shared_ptr<TTexture> dish =
      RRecipeTab::GetDishImageForEnd(recipe->GetRecipeType(), stars >= kGoodDishStars);
  if (dish && dish->GetWidth() > 0) {
    // Scales by width: a picture 84 pixels wide gets 0.7 * 42 / 84 = 0.35 and so takes the room of
    // a 42 pixel one at 0.7. The width test above keeps the division from zero.
    const float scale = ENDLEVEL_DISHSLOT_DISHSCALE * kSlotDishSide / float(dish->GetWidth());
    slot->AddSprite(PictureAt(dish, kDishPlace, scale));
  }
  const std::shared_ptr<TTexture> star = TTexture::Get("gfx/scorestar");
  // Star i stands at 59 + 15 * i, so the third is at x 89.
  for (unsigned i = 0; i < stars; ++i)
    slot->AddSprite(PictureAt(star, TVec2(kStarX + kStarStep * float(i), kStarY), kSlotStarScale));
}
