#include "game/activity/finaldish.h"

#include <algorithm>

#include "game/activity/recipe.h"
#include "game/activity/spritepos.h"
#include "game/activity/thermometer.h"
#include "game/kitchen/dish.h"
#include "game/kitchen/recipetab.h"
#include "game/level/activitybar.h"
#include "game/level/tolvash.h"
#include "render/texture.h"
#include "task/clock.h"
#include "toolkit/particle/animmanager.h"
#include "toolkit/particle/luaparticlesystem.h"
#include "toolkit/sound/soundmanager.h"
#include "widget/image.h"
#include "widget/text.h"

const TVec2 RFinalDish::STAR_CENTER(79.5f, 106.0f);
const TPoint RFinalDish::PERFECT_STAR_CENTER(39, 7);

namespace {
constexpr unsigned kMaxStarImages = 5;
constexpr uint32_t kPerfectEffectLifetime = 2000;

void PlaySound(const char* name) {
  if (VSoundManager* sounds = VSoundManager::GetInstance()) sounds->PlaySFX(name, false);
}

// The bonus a dish's star rating adds to its recipe.
float RatingBonus(int rating) {
  switch (rating) {
    case 1:
      return 0;
    case 2:
      return 1;
    case 3:
      return 2;
    case 4:
      return 3;
    default:
      return 4;
  }
}
}  // namespace

RFinalDish::RFinalDish() : mStarImages(kMaxStarImages, nullptr) {
  mType = eFinalDish;
  mNeeded = 3000;
  mTarget = 3000;
  mScore->mCounts = false;
}

bool RFinalDish::OnNewParent() {
  if (mBar) mBar->mFinalPlaced = true;
  mStars = mRecipe ? mRecipe->GetStars() : 0;
  mStarsShown = 0;
  mTarget = kServeTime;
  mNeeded = kServeTime;
  RActivity::OnNewParent();
  // The one press and release a final dish gets, without the power-ups: an armed one waits for the
  // player's next real press, and the timer starts whatever the bar allows.
  RActivity::OnMouseDown(TPoint(0, 0));
  RActivity::OnMouseUp(TPoint(0, 0));
  mStarted = true;
  if (mBar && mBar->mThermometer) mBar->mThermometer->mHeld = true;
  mActionText->SetText("");
  AddRatingBonus();
  UpdateAnimRules(float(GetProgress()), float(GetQuality()));
  return true;
}

void RFinalDish::AddRatingBonus() {
  if (!mBar || !mBar->mRecipe) return;
  RRecipe* recipe = mBar->mRecipe;
  const int type = recipe->GetRecipeType();
  for (const RDish* dish : RRecipeTab::GetCurrentDishList()) {
    if (dish->mId == type) recipe->mBonus += RatingBonus(dish->mStarRating);
  }
}

bool RFinalDish::OnTaskAnimate() {
  RActivity::OnTaskAnimate();
  // The clock stands still while the step reads it.
  const bool wasPaused = mClock->Pause();
  if (RTolvash::gTolvash && RTolvash::gTolvash->AllBarsInFinal()) ProcessElapsed();
  if (mFinished) {
    if (mRecipe && !mRecipe->mDone) {
      mRecipe->mDone = true;
      // The last dish served ends the level in this very step: its result is saved before the game can
      // take a close between two frames.
      if (RTolvash* level = RTolvash::gTolvash) {
        level->AddScore(mStars, 1.0f, mRecipe->GetRecipeType());
        level->CheckLevelOver();
      }
    }
  } else if (mStarsShown < mStars || (mBar && mBar->IsTutorialActivity(this))) {
    // However long a frame was, every star is shown before any decays.
    const unsigned due = std::min(mRunningTime / kStarDelay, mStars);
    while (mStarsShown < due) ShowStar();
  } else if (mStars >= 1 && mStars <= kMaxStarImages) {
    DecayStars();
  }
  if (!wasPaused) mClock->Start();
  return true;
}

void RFinalDish::DecayStars() {
  if (mDecayStart == 0) mDecayStart = mRunningTime;
  const unsigned index = mStars - 1;
  const float f = std::min(
      1.0f, float(ElapsedSince(mRunningTime, mDecayStart + mStarsLost * kStarDecay)) / float(kStarDecay));
  TImage*& image = mStarImages[index];
  if (image) image->SetAlpha(FINALDISH_STARDECAY_MINALPHA + (1 - f) * (1 - FINALDISH_STARDECAY_MINALPHA));
  // The star goes by the time alone: a star whose picture did not load is lost as late as a shown one.
  if (f < 1) return;
  if (image) {
    OrphanChild(image);
    delete image;
    image = nullptr;
  }
  mStars -= 1;
  mStarsLost += 1;
}

void RFinalDish::ShowStar() {
  if (mStarsShown == kMaxStarImages) {
    ShowPerfectStar();
  } else {
    if (std::shared_ptr<TTexture> star = TTexture::Get("gfx/scorestar.png", 0)) {
      auto* image = new TImage(true);
      image->SetTexture(star, 1.0f);
      const TPoint at = GetStarPosition(mStarsShown);
      image->SetWindowPos(at.x, at.y);
      mStarImages[mStarsShown] = image;
      AdoptChild(image, true);
    }
    PlaySound("audio/sfx/star_pop.ogg");
  }
  mStarsShown += 1;
}

void RFinalDish::ShowPerfectStar() {
  if (std::shared_ptr<TTexture> star = TTexture::Get("gfx/scorestar_large.png", 0)) {
    auto* image = new TImage(true);
    image->SetTexture(star, 1.0f);
    image->SetWindowPos(PERFECT_STAR_CENTER.x, PERFECT_STAR_CENTER.y);
    AdoptChild(image, true);
  }
  PlaySound("audio/sfx/perfect_star_pop.ogg");
  RTolvash* level = RTolvash::gTolvash;
  if (!level || !level->GetAnimManager()) return;
  auto* effect = new KParticle::KLuaParticleSystem(kPerfectEffectLifetime);
  TPoint at = PERFECT_STAR_CENTER;
  ClientToScreen(&at);
  effect->SetLocus(TVec2(float(at.x + 50), float(at.y + 50)));
  effect->Init("particles/mastery.lua");
  level->GetAnimManager()->AdoptAnim(effect);
}

TPoint RFinalDish::GetStarPosition(unsigned index) const {
  if (index == 6) return PERFECT_STAR_CENTER;
  const float shown = float(std::min(mStars, kMaxStarImages));
  return TPoint(int(STAR_CENTER.x + (shown - 1) * 28 * -0.5f + float(index) * 28), int(STAR_CENTER.y));
}

bool RFinalDish::HasRequirements() {
  if (!mRecipe) return false;
  for (RActivity* activity : mRecipe->mActivities) {
    if (activity && activity != this) return true;
  }
  return false;
}

unsigned RFinalDish::GetQuality() {
  const float score = mRecipe ? mRecipe->GetScore() : 0;
  return score > 0 ? std::min(100u, unsigned(score)) : 0;
}
