#include "game/level/tolvash.h"

#include "game/activity/recipe.h"
#include "game/level/activitybar.h"
#include "game/level/level.h"
#include "game/shell/settings.h"
#include "toolkit/particle/animmanager.h"
#include "toolkit/state/block.h"
#include "toolkit/state/state.h"
#include "toolkit/widget/scorer.h"

TWindow* RTolvashDynamicCreate() {
  return new RTolvash;
}

RLevel* RTolvash::gLevel = nullptr;
RTolvash* RTolvash::gTolvash = nullptr;

namespace {
constexpr unsigned kLevelsPerKitchen = 15;
}  // namespace

RTolvash::RTolvash() : mAnimManager(KParticle::KAnimManager::Create()) {
  gTolvash = this;
}

RTolvash::~RTolvash() {
  DeleteLevel();
  StopWindowAnimation();
  if (gTolvash == this) gTolvash = nullptr;
}

bool RTolvash::BarsFree() const {
  for (const RActivityBar* bar : mBars) {
    if (bar && ((bar->mRecipe && !bar->mRecipe->mDone) || !bar->SlotsClear())) return false;
  }
  return true;
}

void RTolvash::CheckCourses() {
  if (!mAppetizersLoaded && BarsFree()) {
    mAppetizersLoaded = true;
    LoadAppetizers();
  }
  if (mAppetizersLoaded && !mEntreesLoaded && BarsFree()) {
    mEntreesLoaded = true;
    LoadEntrees();
  }
  if (mEntreesLoaded && !mDessertsLoaded && BarsFree()) {
    mDessertsLoaded = true;
    LoadDesserts();
  }
}

void RTolvash::LoadCourse(RRecipe* const* recipes) {
  for (unsigned i = 0; i < kBars; ++i) {
    if (mBars[i] && gLevel && recipes[i]) mBars[i]->Initialize(recipes[i]);
  }
}

void RTolvash::LoadAppetizers() {
  if (gLevel) LoadCourse(gLevel->mAppetizers);
}

void RTolvash::LoadEntrees() {
  if (gLevel) LoadCourse(gLevel->mEntrees);
}

void RTolvash::LoadDesserts() {
  if (gLevel) LoadCourse(gLevel->mDesserts);
}

bool RTolvash::AllBarsInFinal() const {
  for (const RActivityBar* bar : mBars) {
    if (bar && bar->mRecipe && !bar->mFinalPlaced) return false;
  }
  return true;
}

int RTolvash::AddScore(unsigned points, float multiplier, int type) {
  return mScorer ? mScorer->AddScore(int(points), multiplier, type) : 0;
}

unsigned RTolvash::GetCurrentLocation() {
  TSettings* settings = TSettings::GetInstance();
  RState* state = settings ? settings->GetState() : nullptr;
  RIntBlock* beaten = state ? state->GetIntBlock("kx_levelsbeat") : nullptr;
  return beaten ? unsigned(beaten->GetValue()) / kLevelsPerKitchen : 0;
}

void RTolvash::DeleteLevel() {
  delete gLevel;
  gLevel = nullptr;
}
