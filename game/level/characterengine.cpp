/*
 * Plays one chef's animations on a single sprite, chosen by emotion, and draws it. PlayAnim picks
 * the animation and hands it through Play to InitAndPlay, which places the sprite by that
 * animation's offset before starting it. Idle requests from RCEIdler go through the same PlayAnim,
 * so an exit or a running animation turns them away too. The idler holds a bare pointer to the
 * engine, so the destructor takes it off the platform's task list.
 */
#include "game/level/characterengine.h"

#include "core/debug.h"
#include "platform/platform.h"
#include "render/drawspec.h"
#include "render/renderer.h"
#include "sprite/animatedsprite.h"
#include "sprite/animatedtexture.h"
#include "toolkit/sound/soundmanager.h"
#include "toolkit/util/util.h"
#include "xml/xmlnode.h"

RCEIdler::RCEIdler(RCharacterEngine* engine, uint32_t interval, uint32_t range)
    : mEngine(engine), mInterval(interval), mRange(range), mStartTime(TPlatform::Timer()) {
  RecalcNextIdle();
  SetDelay(16, true, true, false);
}

void RCEIdler::RecalcNextIdle() {
  // With 11000 and 500 the step is 11000 to 11499 ms, as the remainder stays below the range. A
  // zero range is tested first because a remainder by zero is undefined.
  mNextIdle += mInterval + (mRange ? TPlatform::GetInstance()->Rand() % mRange : 0);
}

bool RCEIdler::Animate() {
  if (!mEngine) return false;
  if (TPlatform::Timer() - mStartTime < mNextIdle) return true;
  mEngine->PlayAnim(RCharacterEngine::eIdle);
  // Advances by one step only, so after a long gap the next call may ask again: due at 11200 but
  // checked at 30000, the new due time of about 22400 has passed as well.
  RecalcNextIdle();
  return true;
}

// The idler's constructor stores the engine pointer without using it; the animations it asks for
// are loaded only in InitCharacter.
RCharacterEngine::RCharacterEngine(ECharacter character)
    : mSprite(TAnimatedSprite::Create(0)), mIdler(new RCEIdler(this, kIdleInterval, kIdleRange)) {
  TPlatform::GetInstance()->AdoptTask(mIdler);
  InitCharacter(character);
  LoadOffsets();
}

RCharacterEngine::~RCharacterEngine() {
  if (TPlatform::GetInstance()->OrphanTask(mIdler)) delete mIdler;
}

const char* RCharacterEngine::GetFolder(ECharacter character) {
  switch (character) {
    case eAsian:
      return "asian";
    case eFrench:
      return "french";
    default:
      return "italian";
  }
}

const char* RCharacterEngine::GetRoot(ECharacter character) {
  switch (character) {
    case eAsian:
      return "jp";
    case eFrench:
      return "fr";
    default:
      return "it";
  }
}

// For the French chef the happy names run from "characters/french/fr_happy_01.xml" to
// "fr_happy_03.xml". InitCharacter reads the list by position, so a change of order or count here
// must be made there too.
std::vector<str> RCharacterEngine::GetAnimationNames(ECharacter character) {
  const char* folder = GetFolder(character);
  const char* root = GetRoot(character);
  std::vector<str> names;
  auto add = [&](const char* use, unsigned count) {
    for (unsigned number = 1; number <= count; ++number)
      names.push_back(str::getFormatted("characters/%s/%s_%s_%02u.xml", folder, root, use, number));
  };
  add("enter", 1);
  add("exit", 1);
  add("happy", kHappy);
  add("sad", kSad);
  add("idle", kIdle);
  return names;
}

void RCharacterEngine::DecodeAhead(ECharacter character) {
  TAnimatedTexture::DecodeAhead(GetAnimationNames(character));
}

void RCharacterEngine::InitCharacter(ECharacter character) {
  mCharacter = character;
  const char* folder = GetFolder(character);
  const char* root = GetRoot(character);
  const std::vector<str> names = GetAnimationNames(character);
  auto next = names.begin();
  // Takes the next name without testing for the end: the calls below must add up to the list's 1 +
  // 1 + 3 + 3 + 2 = 10 names.
  auto animation = [&next] { return TAnimatedTexture::Get(*next++); };
  mEnter = animation();
  mExit = animation();
  for (auto& happy : mHappy) happy = animation();
  for (auto& sad : mSad) sad = animation();
  for (auto& idle : mIdle) idle = animation();
  // Only file names are stored for the voices, numbered 01 to 10; PlayAnim passes one to the sound
  // manager when it is needed.
  for (unsigned i = 0; i < kVoices; ++i) {
    mHappyVoices[i] = str::getFormatted("audio/vo/%s/%s_happy_%02u.ogg", folder, root, i + 1);
    mSadVoices[i] = str::getFormatted("audio/vo/%s/%s_sad_%02u.ogg", folder, root, i + 1);
  }
}

void RCharacterEngine::LoadOffsets() {
  if (!mOffsets.empty()) return;
  TXmlNode document;
  document.ParseFile(kOffsetsFile);
  TXmlNode* offsets = document.GetChild("offsets");
  if (!offsets) {
    WriteDbg("CHEF: no offsets in %s; every animation stands at the chef's place", kOffsetsFile);
    return;
  }
  str name;
  TXmlNode* child = nullptr;
  offsets->ResetChildren();
  while (offsets->GetNextChild(name, child)) {
    if (name != "offset") continue;
    mOffsets.push_back(
        {child->GetAttribute("x").to_int(), child->GetAttribute("y").to_int(), child->GetAttribute("for")});
  }
}

const RCEOffset* RCharacterEngine::FindOffset(const str& file) const {
  const str base = RUtil::StripAssetPath(file);
  // Compares base names without the folder; if two offsets name the same animation, the first in
  // the file wins.
  for (const RCEOffset& offset : mOffsets) {
    if (offset.mFor == base) return &offset;
  }
  return nullptr;
}

// An offset of -10 puts the animation at 54, and one without an offset stands at 64.
float RCharacterEngine::GetXPos(const str& file) const {
  const RCEOffset* offset = FindOffset(file);
  return offset ? float(offset->mX) + kStandX : kStandX;
}

float RCharacterEngine::GetYPos(const str& file) const {
  const RCEOffset* offset = FindOffset(file);
  return offset ? float(offset->mY) + kStandY : kStandY;
}

void RCharacterEngine::InitAndPlay() {
  const std::shared_ptr<TAnimatedTexture>& animation = mSprite->GetAnimatedTexture();
  const str file = animation ? animation->GetAnimationData().mAnimationName : str();
  // Row 2 of the matrix holds the translation. It is set before Play, so the animation does not
  // start at the previous one's place.
  mSprite->mDrawSpec.mMatrix(2, 0) = GetXPos(file);
  mSprite->mDrawSpec.mMatrix(2, 1) = GetYPos(file);
  if (!animation) {
    // Nothing to play: whatever played before ends.
    mSprite->Die();
    return;
  }
  mSprite->NewScript();
  mSprite->Play("DoAnim");
}

void RCharacterEngine::Play(const std::shared_ptr<TAnimatedTexture>& animation) {
  mSprite->SetTexture(animation);
  InitAndPlay();
}

bool RCharacterEngine::IsAnimating() const {
  return mSprite->IsPlaying(-1) && !mSprite->IsDone(-1);
}

bool RCharacterEngine::PlayAnim(EEmotion emotion) {
  // The order of the tests sets the priority: an exit blocks everything after it, enter and exit
  // come before the IsAnimating test and so interrupt, and the rest must wait for the sprite to be
  // free.
  if (mExited) return false;
  if (emotion == eEnter) {
    Play(mEnter);
    return true;
  }
  if (emotion == eExit) {
    mExited = true;
    Play(mExit);
    return true;
  }
  if (IsAnimating()) return false;
  TPlatform* platform = TPlatform::GetInstance();
  auto random = [platform](unsigned count) { return platform->Rand() % count; };
  VSoundManager* sounds = VSoundManager::GetInstance();
  if (emotion == eSad) {
    // Voice and animation are drawn separately, so each of the ten lines can go with each of the
    // three animations. Without a sound manager the chef reacts silently.
    const str& voice = mSadVoices[random(kVoices)];
    if (sounds) sounds->PlayVO(voice);
    Play(mSad[random(kSad)]);
  } else if (emotion == eIdle) {
    Play(mIdle[random(kIdle)]);
  } else {
    // Reached by eHappy and by any value not tested above.
    const str& voice = mHappyVoices[random(kVoices)];
    if (sounds) sounds->PlayVO(voice);
    Play(mHappy[random(kHappy)]);
  }
  return true;
}

void RCharacterEngine::DrawAnim() {
  TBegin2d scope;
  // The position comes from the sprite's own matrix, set in InitAndPlay, and not from the spec
  // passed here.
  mSprite->Draw(TDrawSpec(TVec2(), 1, 1, 0), -1);
  scope.Done();
}
