/*
 * Runs the match-three game against the clock and connects its board to the screen. The
 * constructor parses the settings that the board, the slots, the timer and the goal are built
 * from; PostChildrenInit finds the windows by name, then sets up inspector, timer and board.
 * OnTaskAnimate updates the displays from scorer and timer and asks the board to end, while
 * OnMatchScored, OnHint and OnLifeLost show what happened with text, particles, fades and sounds.
 * A window that was not found stays null, and its uses check for that.
 */
#include "game/dangerzone/dangerzone.h"

#include <algorithm>

#include "core/debug.h"
#include "game/activity/sweepdial.h"
#include "game/dangerzone/dangerzonefades.h"
#include "game/dangerzone/dangerzonepiece.h"
#include "game/dangerzone/dangerzonetext.h"
#include "game/dangerzone/dzendlevel.h"
#include "game/level/tolvash.h"
#include "game/shell/playervalue.h"
#include "platform/platform.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "sprite/sprite.h"
#include "toolkit/gauge/bar.h"
#include "toolkit/particle/animmanager.h"
#include "toolkit/particle/luaparticlesystem.h"
#include "toolkit/sound/soundmanager.h"
#include "toolkit/state/state.h"
#include "toolkit/util/localizer.h"
#include "toolkit/util/util.h"
#include "toolkit/widget/activetext.h"
#include "toolkit/widget/scorer.h"
#include "toolkit/widget/timer.h"
#include "toolkit/window/spritelayer.h"
#include "widget/image.h"
#include "widget/text.h"
#include "window/windowstyle.h"

namespace {

template <class T>
T* FindUnder(TWindow* ancestor, const char* name) {
  return ancestor ? TWindow::GetCast<T>(ancestor->GetChildWindow(name, -1)) : nullptr;
}

void PlaySound(const char* name) {
  if (VSoundManager* sound = VSoundManager::GetInstance()) sound->PlaySFX(name, false);
}

// Indexed by the kitchen number, so the order counts, and FindWindows has the length 3 written out
// in its check.
const char* const kBackgrounds[] = {"backgrounds/italian", "backgrounds/asian", "backgrounds/french"};

// A sprite of the picture, transparent until a fade shows it.
std::shared_ptr<TSprite> HiddenSprite(const char* picture) {
  std::shared_ptr<TSprite> sprite = TSprite::Create(0, TTexture::Get(picture, 0));
  sprite->mDrawSpec.mAlpha = 0;
  return sprite;
}

// The life marks fill from the left, above the board's right corner.
constexpr float kLifeX = 556, kLifeStep = 30, kLifeY = 44;

}  // namespace

TWindow* RDangerZoneDynamicCreate() {
  return new RDangerZone;
}

RDangerZone::RDangerZone() {
  const int levelsBeat = PlayerValue<RIntBlock>("kx_levelsbeat", 0);
  mPlayable = mSettings.ParseLevel(unsigned(levelsBeat));
  mSeenTutorial = PlayerValue<RBoolBlock>("kx_seendztutorial", false);
  mNextHint = mTickTime + kHintDelay;
  for (size_t i = 0; i < mLifeX.size(); ++i) {
    mLifeX[i] = HiddenSprite("gfx/dangerzone_life_x");
    mLifeX[i]->mDrawSpec.mMatrix = RUtil::Translation(kLifeX + kLifeStep * float(i), kLifeY);
  }
  mHintArrow = HiddenSprite("gfx/minigame_hintarrow");
  mParticles = KParticle::KAnimManager::Create();
  BindDangerZoneGlobals();
}

RDangerZone::~RDangerZone() {
  // Left before its board came to rest (the pause's Main menu, the game closed): an ended game is
  // recorded on what has scored, as a close after its board rested would find it.
  if (HasEnded()) RDZEndLevel::RecordResult(*this);
}

std::unique_ptr<RMatch3Board> RDangerZone::CreateBoard() {
  auto game =
      std::make_unique<RDangerZoneBoard>(this, this, PlatformRandom(), mSettings.mSlots, mSettings.mGoal);
  game->SetSeenTutorial(mSeenTutorial);
  return game;
}

RMatch3Piece* RDangerZone::CreateNewPiece() {
  return new RDangerZonePiece(this);
}

void RDangerZone::PostChildrenInit(TWindowStyle& style) {
  FindWindows();
  InitializeInspector();
  if (TText* goal = FindUnder<TText>(GetParent(), "dangerzone_goal")) {
    goal->SetText(str("/") + RLocalizer::LocalizeNumber(mSettings.mGoal));
  }
  StartTimer();
  if (!mPlayable) {
    // Not played: no board, so the game never ends, least of all as a win.
    WriteDbg("DANGERZONE: the game cannot be played");
    // Calls RGame directly and so passes over RMatch3's own setup. Without a board, OnTaskAnimate
    // returns before its timer and end checks.
    RGame::PostChildrenInit(style);
    return;
  }
  // Only a game that can be played has its slots on the board. Before the pieces, which lie over them.
  AddDangerSlotWindows(style);
  RMatch3::PostChildrenInit(style);
  // After InitializeInspector, as the side chosen there decides which pair of faces is used.
  ChangeState(kHappy);
}

void RDangerZone::FindWindows() {
  TWindow* parent = GetParent();
  TWindow* grandparent = parent ? parent->GetParent() : nullptr;
  mScorer = FindUnder<RScorer>(parent, "dangerzone_scorer");
  mTimer = FindUnder<RTimer>(parent, "dangerzone_timer");
  mTimerSweep = FindUnder<KSweepDial>(parent, "dangerzone_timer_sweep");
  mScoreBar = FindUnder<KBar>(parent, "dangerzone_scorer_bar");
  mInspectorFrame = FindUnder<TImage>(parent, "dangerzone_inspector_frame");
  mInspector = FindUnder<TImage>(parent, "dangerzone_inspector");
  if (TImage* location = FindUnder<TImage>(grandparent, "dangerzone_location")) {
    const unsigned kitchen = RTolvash::GetCurrentLocation();
    // A number of 3 or more takes the first background instead of reading past the array.
    location->SetTexture(TTexture::Get(kBackgrounds[kitchen < 3 ? kitchen : 0], 0), 1);
  }
  mTextLayer = FindUnder<RActiveTextLayer>(grandparent, "dangerzone_activetext");
  // Over everything else of the screen.
  if (mTextLayer) mTextLayer->SetWindowDepth(TWindow::kDepthFront);
  if (RSpriteLayer* sprites = FindUnder<RSpriteLayer>(parent, "dangerzone_spritelayer")) {
    // The layer gets the same sprites that mLifeX holds, so a fade run on a mark later shows up
    // there.
    for (const std::shared_ptr<TSprite>& mark : mLifeX) sprites->AddSprite(mark);
  }
  if (!mScorer || !mTimer || !mInspectorFrame || !mInspector || !mTextLayer) {
    WriteDbg("DANGERZONE: the screen lacks its scorer, timer, inspector or text layer");
  }
}

// Places the frame and the face on the side the board chooses for these slots. place.first counts
// cells along that side: on side 1 a first of 3 gives y = 122 + 42 * 3 = 248, on side 2 a first of
// 2 gives x = 183 + 54 * 2 = 291. On these two sides the face is shifted from where it stands, so
// a second call would shift it again.
void RDangerZone::InitializeInspector() {
  const RDangerZoneBoard::InspectorPlace place = RDangerZoneBoard::PlaceInspector(mSettings.mSlots);
  mInspectorSide = place.side;
  if (!mInspectorFrame || !mInspector) return;
  const TRect face = mInspector->GetRect();
  const int32_t first = int32_t(place.first);
  switch (mInspectorSide) {
    case 1:
      mInspectorFrame->SetWindowPos(615, 122 + 42 * first);
      mInspectorFrame->SetDrawFlags(1);
      mInspector->SetWindowPos(face.left - 12, face.top);
      mInspector->SetDrawFlags(1);
      break;
    case 2:
      mInspectorFrame->SetWindowPos(183 + 54 * first, 497);
      mInspectorFrame->SetDrawFlags(1);
      mInspectorFrame->SetRotate(true);
      mInspector->SetWindowPos(face.left, face.top - 8);
      break;
    default:
      mInspectorFrame->SetWindowPos(79, 122 + 42 * first);
      break;
  }
}

void RDangerZone::AddDangerSlotWindows(TWindowStyle& style) {
  const int width = style.GetInt("piecew", int(mPieceW));
  const int height = style.GetInt("pieceh", int(mPieceH));
  for (const RMatch3Slot& s : mSettings.mSlots) {
    auto* slot = new RWindow;
    // Sizes are unsigned, so a negative style value is raised to 0 rather than wrapping to a huge
    // one.
    slot->SetWindowSize(uint32_t(std::max(width, 0)), uint32_t(std::max(height, 0)));
    slot->SetWindowPos(int32_t(s.x) * width, int32_t(s.y) * height);
    slot->SetBgColor(TColor(35 / 255.0f, 0, 0, 215 / 255.0f));
    AdoptChild(slot, true);
  }
}

void RDangerZone::StartTimer() {
  if (!mTimer) return;
  mTimer->SetIncrementing(false);
  // Added to the time already on the timer; the sum is kept as the full time that the sweep is
  // measured against.
  mTimer->SetTime(mTimer->GetTime() + mSettings.TotalMilliseconds());
  mTotalTime = mTimer->GetTime();
}

// Looks at the counter on screen only; the end check in OnTaskAnimate also waits for it to reach
// the real total.
bool RDangerZone::IsGoalShown() const {
  return mScorer && mScorer->GetShownScore() >= mSettings.mGoal;
}

void RDangerZone::ChangeState(EInspectorState state) {
  mInspectorSad = state == kSad;
  // Each lost life restarts the sad time, so a second one prolongs it.
  if (mInspectorSad) mSadStart = mRunningTime;
  if (!mInspector) return;
  const char* face = mInspectorSide == 2
                         ? (mInspectorSad ? "gfx/inspector_up_sad" : "gfx/inspector_up_happy")
                         : (mInspectorSad ? "gfx/inspector_right_sad" : "gfx/inspector_right_happy");
  mInspector->SetTexture(TTexture::Get(face, 0), 1);
}

bool RDangerZone::OnTaskAnimate() {
  RMatch3::OnTaskAnimate();
  RDangerZoneBoard* game = GetGame();
  if (!game) return true;
  if (mInspectorSad && mSadStart + kSadTime < mRunningTime) ChangeState(kHappy);
  if (mRunningTime >= mNextHint && !game->HasEnded()) {
    game->GetHint();
    mNextHint = mTickTime + kHintDelay;
  }
  if (mTimerSweep && mTimer && mTotalTime > 0) {
    // Runs from 0 to 1 as the time goes: with 90000 ms in all and 30000 left it is 0.67. An
    // unchanged position is not set again, which saves the sweep from rebuilding its rim.
    const float position = 1 - float(mTimer->GetTime()) / float(mTotalTime);
    if (mTimerSweep->GetPos() != position) mTimerSweep->SetPos(position);
  }
  if (mScoreBar && mScorer && mSettings.mGoal > 0) {
    const float position = float(mScorer->GetTotalScore()) / float(mSettings.mGoal);
    if (mScoreBar->GetPos() != position) mScoreBar->SetPos(position);
  }
  // The counter must reach the goal and also have caught up with the score: with a goal of 450, a
  // shown 480 while the total is 520 does not end the game yet.
  const bool goalShown = mScorer && mScorer->GetShownScore() >= mSettings.mGoal &&
                         mScorer->GetShownScore() == mScorer->GetTotalScore();
  const bool timeOut = mTimer && !mTimer->IsIncrementing() && mTimer->GetTime() <= 0;
  if (goalShown || timeOut) game->RequestEnd();
  // An ended game animates on until what is in flight has landed and its result is decided.
  return !game->IsOver();
}

void RDangerZone::PostDraw() {
  RMatch3::PostDraw();
  TBegin2d scope;
  mHintArrow->Draw(TDrawSpec(TVec2(), 1, 1, 0), -1);
  mParticles->Draw();
  scope.Done();
}

void RDangerZone::AddScore(int points, int multiplier, int type) {
  if (mScorer) mScorer->AddScore(points, float(multiplier), type);
}

void RDangerZone::OnMatchScored(const RMatch3Match& match, int points) {
  const str text = str::getFormatted("%d", points);
  // One text per slot, each with the points of the whole match. The text layer is not inside this
  // window, so the window's corner is added; the bubbles below are drawn by this window and use
  // the centre as it is.
  for (const RMatch3Slot& s : match.slots) {
    if (!mTextLayer) break;
    TPoint centre = GridToPosition(s.x, s.y, true, false);
    centre.x += GetRect().left;
    centre.y += GetRect().top;
    mTextLayer->AdoptText(new RDangerZoneText(text, centre));
  }
  PlaySound("audio/sfx/minigame_match.ogg");
  for (const RMatch3Slot& s : match.slots) {
    const TPoint centre = GridToPosition(s.x, s.y, true, false);
    AddBubbles("particles/bubbles.lua", centre);
    // The kind is read from the board, so the matched pieces must still stand on it when this is
    // called.
    const RMatch3Token* piece = GetBoard()->GetPiece(s.x, s.y);
    if (piece && RDangerZoneBoard::IsProblemKind(piece->mKind))
      AddBubbles("particles/bubblestars.lua", centre);
  }
}

void RDangerZone::AddBubbles(const char* script, const TPoint& centre) {
  auto bubbles = std::make_unique<KParticle::KLuaParticleSystem>(kBubblesLifetime);
  bubbles->SetLocus(TVec2(float(centre.x), float(centre.y)));
  // A system whose script fails is deleted here on return; otherwise the manager takes it over.
  if (!bubbles->Init(script)) return;
  mParticles->AdoptAnim(bubbles.release());
}

void RDangerZone::OnInvalidMove() {
  PlaySound("audio/sfx/minigame_bad_match.ogg");
}

void RDangerZone::OnHint(const RMatch3Move& move) {
  const TPoint centre = GridToPosition(move.first.x, move.first.y, true, false);
  mHintAngle = RDangerZoneBoard::HintAngle(move);
  TMat3 turn;
  turn.Rotate(mHintAngle);
  // Turns first, then moves, so the arrow spins about its own origin. The other order would swing
  // it around the window's corner.
  mHintArrow->mDrawSpec.mMatrix = turn * RUtil::Translation(float(centre.x), float(centre.y));
  TPlatform::GetInstance()->AdoptTask(new RFadeInOutSprite(mHintArrow));
}

void RDangerZone::OnLifeLost(int mark) {
  // A mark outside the row has no sprite to fade; the sad face and the sound follow all the same.
  if (mark >= 0 && mark < int(mLifeX.size()))
    TPlatform::GetInstance()->AdoptTask(new RFadeLifeXTask(mLifeX[size_t(mark)]));
  ChangeState(kSad);
  PlaySound("audio/sfx/minigame_lose_life.ogg");
}

bool RDangerZone::IsCheater() const {
  return TPlatform::IsEnabled(TPlatform::kCheatMode);
}

void RDangerZone::DoSkip() {
  if (RDangerZoneBoard* game = GetGame()) game->DoSkip();
}

void RDangerZone::QueueLua(const char* code) {
  RUtil::DoLuaString(code);
}

void RDangerZone::OnResultDecided() {
  // Recorded here while the window still lives; the destructor makes the same call for an ended
  // game.
  RDZEndLevel::RecordResult(*this);
}
