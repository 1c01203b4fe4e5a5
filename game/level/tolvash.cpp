/*
 * Runs one level of play in the kitchen screen. The constructor starts decoding pictures and makes
 * the window reachable; PostChildrenInit then makes the level if there is none, dresses the
 * screen, finds the bars and hands out the first course. CheckCourses passes on the later courses
 * as the bars come free, while OnTaskAnimate watches for the end of the last one, has the result
 * recorded and, after its waits, asks for the end-of-level screen. The level sits in the static
 * gLevel, which the destructor deletes. Armed power-ups are paid for on arming and refunded by
 * ResetCursorAndPowerups.
 */
#include "game/level/tolvash.h"

#include "game/activity/activity.h"
#include "game/activity/animrule.h"
#include "game/activity/recipe.h"
#include "game/activity/spritepos.h"
#include "game/kitchen/kitchenchoice.h"
#include "game/level/activitybar.h"
#include "game/level/activitytutorial.h"
#include "game/level/characterengine.h"
#include "game/level/endlevel.h"
#include "game/level/level.h"
#include "game/level/loading.h"
#include "game/powerup/powerupmanager.h"
#include "game/shell/settings.h"
#include "platform/platform.h"
#include "render/picturesahead.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "script/boundglobals.h"
#include "sprite/animatedsprite.h"
#include "sprite/animatedtexture.h"
#include "task/clock.h"
#include "toolkit/particle/animmanager.h"
#include "toolkit/particle/luaparticlesystem.h"
#include "toolkit/particle/scaleandrotateshape.h"
#include "toolkit/sound/soundmanager.h"
#include "toolkit/state/block.h"
#include "toolkit/state/state.h"
#include "toolkit/transition/transitionmanager.h"
#include "toolkit/util/util.h"
#include "toolkit/widget/scorer.h"
#include "toolkit/widget/timer.h"
#include "toolkit/window/spritelayer.h"
#include "window/message.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"

TWindow* RTolvashDynamicCreate() {
  return new RTolvash;
}

RLevel* RTolvash::gLevel = nullptr;
RTolvash* RTolvash::gTolvash = nullptr;

namespace {
constexpr unsigned kLevelsPerKitchen = 15;
constexpr uint32_t kTick = 16;
constexpr int kEscape = 27;
constexpr uint32_t kGoalEffectLifetime = 1500;
const TVec2 kGoalEffectLocus(780, 20);

struct Kitchen {
  const char* background;
  const char* music;
  const char* anim;
  int animX, animY;
};
constexpr Kitchen kKitchens[] = {
    {"backgrounds/italian", "audio/music/italian.ogg", "backgrounds/anim/fire", 401, 317},
    {"backgrounds/asian", "audio/music/asian.ogg", "backgrounds/anim/fish", 496, 60},
    {"backgrounds/french", "audio/music/french.ogg", "backgrounds/anim/chocolate", 402, 342},
};

TModalWindow* TopModal() {
  TWindowManager* manager = TWindowManager::GetInstance();
  return manager ? manager->GetTopModalWindow() : nullptr;
}

RState* PlayerState() {
  TSettings* settings = TSettings::GetInstance();
  return settings ? settings->GetState() : nullptr;
}

// Gives 0 when the settings, the player's state or the value is not there, so such a player starts
// at level 1.
int LevelsBeaten() {
  RState* state = PlayerState();
  RIntBlock* beaten = state ? state->GetIntBlock("kx_levelsbeat") : nullptr;
  return beaten ? beaten->GetValue() : 0;
}

void SetCursor(const char* texture) {
  TPlatform::GetInstance()->SetCursor(TTexture::GetSimple(texture), TPoint(1, 1), false);
}

// Each recipe of the level, appetizers to desserts and bars 0 to 2.
template <class Visit>
void ForEachRecipe(RLevel* level, Visit visit) {
  if (!level) return;
  for (RRecipe* const* course : {level->mAppetizers, level->mEntrees, level->mDesserts}) {
    for (unsigned bar = 0; bar < RLevel::kBars; ++bar) {
      if (course[bar]) visit(course[bar]);
    }
  }
}
}  // namespace

RTolvash::RTolvash() : mAnimManager(KParticle::KAnimManager::Create()) {
  // First: the game closing may stop it, and nothing may lead here then.
  DecodeAhead();
  gTolvash = this;
  // Reaching a level uses up both flags. Left set, they would tell the next loading screen that
  // the story scene or the kitchen preparation was already behind the player.
  RLoading::LOADING_SENTSTORY = false;
  RLoading::LOADING_SENTPREP = false;
  if (TModalWindow* modal = TopModal()) modal->SetDefaultFocus(this);
  BindGlobals();
}

RTolvash::~RTolvash() {
  // A build cut short (the game closing) leaves its pictures decoded ahead untaken.
  TPicturesAhead::Drop();
  // The Lua globals go first, so no script can call into a window whose level and members are
  // being torn down.
  mGlobals.reset();
  DeleteLevel();
  StopWindowAnimation();
  mBackgroundAnim.reset();
  mChef.reset();
  mAnimManager.reset();
  // A newer level window may have taken the pointer over by now; it must not be cleared then.
  if (gTolvash == this) gTolvash = nullptr;
}

void RTolvash::PostChildrenInit(TWindowStyle& style) {
  RWindow::PostChildrenInit(style);
  // A level made by an earlier screen is kept. Otherwise its number is one past the levels beaten:
  // 7 beaten makes level 8. The goal and the courses are read from it further down.
  if (!gLevel) gLevel = new RLevel(unsigned(LevelsBeaten()) + 1);
  RefreshActivityClocks();
  InitializeForLocation();
  ResetPowerupCount();
  InitBackgroundAnim();
  for (unsigned i = 0; i < kBars; ++i) {
    // A bar that is not found, or is of another type, leaves its entry in mBars null, which is why
    // the loops over the bars test each pointer.
    auto* bar = GetCast<RActivityBar>(GetChildWindow(str::getFormatted("tolvash_bar_%u", i), -1));
    if (!bar) continue;
    mBars[i] = bar;
    bar->mMirrored = i == 1;
    const TPoint away = bar->GetOccupiedPos(0);
    bar->SetWindowPos(away.x, away.y);
    // Out of view with no slot occupied, so that whatever the first recipe places slides it in.
    bar->ChangeOccupied(0);
  }
  mScorer = GetCast<RScorer>(GetChildWindow("tolvash_scorer", -1));
  mTimer = GetCast<RTimer>(GetChildWindow("tolvash_timer", -1));
  const str goal = str::getFormatted("%d", gLevel->mGoal);
  SetTextText("tolvash_goal_shadow", goal);
  SetTextText("tolvash_goal", goal);
  // Only after the bars are found: with mBars still empty BarsFree would be true at each step, and
  // all three courses would be marked as loaded with no recipe handed out.
  CheckCourses();
  StartWindowAnimation(kTick, true, true, false);
  TPicturesAhead::Drop();
}

void RTolvash::DecodeAhead() {
  const unsigned location = unsigned(RKitchenChoice::GetCurrentKitchen());
  // The cast turns a negative kitchen number into a huge one, so this one test catches both sides
  // of the range before kKitchens is indexed.
  if (location > eFrench) return;
  RCharacterEngine::DecodeAhead(RCharacterEngine::ECharacter(location));
  TPicturesAhead::Start({kKitchens[location].background});
}

void RTolvash::InitializeForLocation() {
  const unsigned location = unsigned(RKitchenChoice::GetCurrentKitchen());
  if (location > eFrench) return;
  const Kitchen& kitchen = kKitchens[location];
  mChef = std::make_unique<RCharacterEngine>(RCharacterEngine::ECharacter(location));
  SetImageTexture("tolvash_background", kitchen.background, 1.0f, false);
  if (VSoundManager* sounds = VSoundManager::GetInstance()) sounds->PlayMusic(kitchen.music, true, true);
}

void RTolvash::ResetPowerupCount() {
  // The texts by button: spatula time, secret spices, cook master.
  static constexpr struct {
    const char* text;
    RPowerupManager::EPowerup powerup;
  } kCounts[] = {{"tolvash_powerup_01", RPowerupManager::eSpatulaTime},
                 {"tolvash_powerup_02", RPowerupManager::eSecretSpices},
                 {"tolvash_powerup_03", RPowerupManager::eCookMaster}};
  const RPowerupManager* powerups = RPowerupManager::GetInstance();
  for (const auto& count : kCounts) {
    const int number = !RKitchenChoice::IsAlaCarte() && powerups ? powerups->GetNumberOf(count.powerup) : 0;
    const str text = str::getFormatted("%d", number);
    SetTextText(str(count.text) + "_shadow", text);
    SetTextText(count.text, text);
  }
}

void RTolvash::InitBackgroundAnim() {
  const unsigned location = unsigned(RKitchenChoice::GetCurrentKitchen());
  // Unlike the chef and the background, the animation falls back to the Italian kitchen for a
  // number outside the three.
  const Kitchen& kitchen = kKitchens[location == eAsian || location == eFrench ? location : eItalian];
  auto* layer = GetCast<RSpriteLayer>(GetChildWindow("tolvash_backgroundanim", -1));
  mBackgroundAnim = TAnimatedSprite::Create(0);
  mBackgroundAnim->SetTexture(TAnimatedTexture::Get(kitchen.anim));
  SetSpritePos(*mBackgroundAnim, float(kitchen.animX), float(kitchen.animY));
  if (layer) layer->AddSprite(mBackgroundAnim);
}

bool RTolvash::AnyBarBusy() const {
  for (const RActivityBar* bar : mBars) {
    if (bar && bar->mRecipe && !bar->mRecipe->mDone) return true;
  }
  return false;
}

// Stricter than AnyBarBusy: a recipe may be done while its bar still shows an activity. That holds
// back the next course, but not the end of the level, which asks AnyBarBusy alone.
bool RTolvash::BarsFree() const {
  if (AnyBarBusy()) return false;
  for (const RActivityBar* bar : mBars) {
    if (bar && !bar->SlotsClear()) return false;
  }
  return true;
}

// Each flag is set as its course goes out and opens the next step, so the courses come in order
// and once each. BarsFree is asked afresh every time: a course without recipes leaves the bars
// free, and the next one goes out in the same call.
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
    if (mBars[i] && recipes[i]) mBars[i]->Initialize(recipes[i]);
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

void RTolvash::CheckLevelOver() {
  // Waits for the desserts to be handed out, as the bars are also idle between two courses.
  // Setting mLevelOver keeps the result from being recorded here twice.
  if (mLevelOver || !mDessertsLoaded || AnyBarBusy()) return;
  mLevelOver = true;
  mLevelOverTime = mRunningTime;
  REndLevel::RecordEnd(*this);
}

bool RTolvash::OnTaskAnimate() {
  RWindow::OnTaskAnimate();
  if (!mLevelOver) {
    if (mBackgroundAnim && (!mBackgroundAnim->IsPlaying(-1) || mBackgroundAnim->IsDone(-1)))
      mBackgroundAnim->Play("DoAnim");
    if (!mChefEntered) {
      mChefEntered = true;
      if (mChef) mChef->PlayAnim(RCharacterEngine::eEnter);
    }
    if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
    CheckLevelOver();
    return true;
  }
  // The chef leaves once the goal's effect has had its time.
  if (mChef && mGoalReachedTime + kGoalReachedWait < mRunningTime) mChef->PlayAnim(RCharacterEngine::eExit);
  // With the goal reached at 60000 and the last dessert done at 60500, the chef is told to leave
  // once the time is past 61250, and the end can come once it is past 62500. If the goal was not
  // reached, mGoalReachedTime is still 0 and the chef's wait counts from there.
  if (mRunningTime <= mLevelOverTime + kLevelOverWait) return true;
  for (const RActivityBar* bar : mBars) {
    // The player reads the tutorial before the level ends.
    if (bar && bar->mTutorial) return true;
  }
  if (mChef && mChef->IsAnimating()) return true;
  // An armed power-up has already been taken from the saved count, so it is given back before the
  // level ends.
  ResetCursorAndPowerups();
  PostEndLevel();
  return false;
}

void RTolvash::PostEndLevel() {
  // A cut, not a fade to black: the level's last frame stays up until the end-of-level screen is drawn.
  RTransitionManager::AskCut("DoModal( 'scripts/endlevel.lua' );");
  mEndLevelAsked = true;
}

bool RTolvash::OnKeyDown(char key, unsigned) {
  if (key != kEscape) return false;
  ResetCursorAndPowerups();
  RUtil::DoLuaString("DoModal( 'scripts/pause.lua' );");
  return true;
}

bool RTolvash::OnMessage(TMessage* message) {
  if (message->GetType() != TMessage::kButtonPress || RKitchenChoice::IsAlaCarte()) return false;
  const str& name = message->GetName();
  RPowerupManager* powerups = RPowerupManager::GetInstance();
  if (name == "powerup_spatulatime") {
    if (powerups && powerups->StartPowerup(RPowerupManager::eSpatulaTime)) ResetPowerupCount();
    return true;
  }
  if (name == "powerup_secretspices") {
    ArmPowerup(mSpicesArmed, mCookMasterArmed, RPowerupManager::eSecretSpices, "cursor/shaker");
    return true;
  }
  if (name == "powerup_cookmaster") {
    ArmPowerup(mCookMasterArmed, mSpicesArmed, RPowerupManager::eCookMaster, "cursor/blender");
    return true;
  }
  return false;
}

void RTolvash::ArmPowerup(bool& armed, bool otherArmed, int powerup, const char* cursor) {
  if (armed) {
    ResetCursorAndPowerups();
    return;
  }
  RPowerupManager* powerups = RPowerupManager::GetInstance();
  // StartPowerup takes one from the player's count already at arming. With 2 owned, the first
  // press shows 1 and the new cursor, and a second press gives it back and shows 2. While the
  // other kind is armed the press does nothing.
  if (otherArmed || !powerups || !powerups->StartPowerup(RPowerupManager::EPowerup(powerup))) return;
  ResetPowerupCount();
  armed = true;
  SetCursor(cursor);
}

void RTolvash::PostDraw() {
  RWindow::PostDraw();
  if (TRenderer::GetInstance()) {
    // The order sets what covers what: tutorial arrows, then the chef, then the particle effects.
    // The chef is drawn between the two 2D scopes, so the first must be closed before it.
    TBegin2d scope;
    for (RActivityBar* bar : mBars) {
      if (bar && bar->mTutorial) bar->mTutorial->DrawArrow();
    }
    scope.Done();
  }
  if (mChef && TRenderer::GetInstance()) mChef->DrawAnim();
  if (!mAnimManager || !TRenderer::GetInstance()) return;
  TBegin2d scope;
  mAnimManager->Draw();
  scope.Done();
}

int RTolvash::AddScore(unsigned points, float multiplier, int type) {
  if (!mScorer) return 0;
  const int id = mScorer->AddScore(int(points), multiplier, type);
  // The total must pass the goal, not just meet it: with a goal of 500, a total of 500 does
  // nothing and 501 sets it off. The flag is kept in the level, so the effect and sound come once.
  if (gLevel && !gLevel->mGoalReached && unsigned(mScorer->GetTotalScore()) > unsigned(gLevel->mGoal)) {
    mGoalReachedTime = mRunningTime;
    PlayGoalReachedEffect();
    PlayGoalReachedSFX();
    gLevel->mGoalReached = true;
  }
  return id;
}

void RTolvash::PlayGoalReachedEffect() {
  auto* effect = new KParticle::KLuaParticleSystem(kGoalEffectLifetime);
  effect->AdoptFunctionInstance("fScaleAndRotateShape", new KParticle::FScaleAndRotateShape(
                                                            "particles/starmap.xml", kGoalEffectLifetime));
  effect->SetLocus(kGoalEffectLocus);
  effect->Init("particles/goalreached.lua");
  mAnimManager->AdoptAnim(effect);
}

void RTolvash::PlayGoalReachedSFX() {
  const unsigned kitchen = unsigned(RKitchenChoice::GetCurrentKitchen());
  const char* sound = "audio/sfx/level_complete_italian.ogg";
  if (kitchen == eAsian) sound = "audio/sfx/level_complete_asian.ogg";
  if (kitchen == eFrench) sound = "audio/sfx/level_complete_french.ogg";
  if (VSoundManager* sounds = VSoundManager::GetInstance()) sounds->PlaySFX(sound, false);
}

RRecipe* RTolvash::GetBestRecipe(const RRecipe* exclude) const {
  RRecipe* best = nullptr;
  ForEachRecipe(gLevel, [&](RRecipe* recipe) {
    // With equal stars the later recipe wins here and the earlier one in GetWorstRecipe, so three
    // recipes of 3 stars each give different answers for best and worst. Null comes back when
    // there is no recipe besides the excluded one.
    if (recipe != exclude && (!best || recipe->GetActualStars() >= best->GetActualStars())) best = recipe;
  });
  return best;
}

RRecipe* RTolvash::GetWorstRecipe(const RRecipe* exclude) const {
  RRecipe* worst = nullptr;
  ForEachRecipe(gLevel, [&](RRecipe* recipe) {
    if (recipe != exclude && (!worst || recipe->GetActualStars() < worst->GetActualStars())) worst = recipe;
  });
  return worst;
}

void RTolvash::ResetCursorAndPowerups() {
  RPowerupManager* powerups = RPowerupManager::GetInstance();
  for (auto [armed, powerup] : {std::pair{&mSpicesArmed, RPowerupManager::eSecretSpices},
                                std::pair{&mCookMasterArmed, RPowerupManager::eCookMaster}}) {
    if (!*armed) continue;
    if (powerups) powerups->GivePowerup(powerup);
    ResetPowerupCount();
    *armed = false;
    SetCursor("cursor/cursor");
  }
}

bool RTolvash::IsCheater() const {
  return TPlatform::IsEnabled(TPlatform::kCheatMode);
}

void RTolvash::DoSkip() {
  if (!IsCheater() || !mScorer || !gLevel || mResult.recorded) return;
  // Straight to the scorer and not through AddScore above, so the goal's effect and sound do not
  // play.
  mScorer->AddScore(gLevel->mGoal, 1.0f, -1);
  REndLevel::RecordEnd(*this);
  PostEndLevel();
}

unsigned RTolvash::GetCurrentLocation() {
  // Whole division: 0 to 14 levels beaten give 0, 15 to 29 give 1 and 30 to 44 give 2. All 45
  // beaten give 3, a number past the last kitchen.
  return unsigned(LevelsBeaten()) / kLevelsPerKitchen;
}

void RTolvash::DeleteLevel() {
  delete gLevel;
  gLevel = nullptr;
}

void RTolvash::RefreshActivityClocks() {
  TModalWindow* modal = TopModal();
  // With no screen on top the sprites keep the clocks they have.
  if (!modal) return;
  ForEachRecipe(gLevel, [modal](RRecipe* recipe) {
    for (RActivity* activity : recipe->mActivities) {
      for (RAnimRule* rule : activity->mAnimRules) {
        if (rule->mSprite) rule->mSprite->SetClock(modal->GetClock());
      }
    }
  });
}
