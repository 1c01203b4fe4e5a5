/*
 * Drives a sprite's frames from Lua coroutines and manages how long those coroutines live. Play
 * makes a script through NewScript when there is none, retires the previous coroutine and starts a
 * new one on a thread of the script's state; the coroutine picks mCurrentFrame, which Draw hands
 * to the shared texture. Since Lua code may end the very coroutine it runs in, ending goes through
 * retirement, and DeleteRetired frees the objects once nothing is running. Coroutines must go
 * before their script, as they live in its state.
 */
#include "sprite/animatedsprite.h"

#include <utility>

#include "core/debug.h"
#include "platform/platform.h"
#include "script/runbudget.h"
#include "script/script.h"
#include "sprite/animatedtexture.h"

namespace {

// Takes the task off the platform's task list (where it is there) and pauses it.
std::unique_ptr<TScript> Retire(std::unique_ptr<TScript>& task) {
  if (TPlatform* platform = TPlatform::GetInstance()) platform->OrphanTask(task.get());
  task->Pause();
  // Moving out leaves the caller's mThread or mScript null, which the other methods read as having
  // none.
  return std::move(task);
}

void Adopt(TScript* task) {
  if (TPlatform* platform = TPlatform::GetInstance()) platform->AdoptTask(task);
}

// Inside one of the script's resumes: started and not suspended.
bool IsRunning(const std::unique_ptr<TScript>& script) {
  return script && script->GetCoroutine() && !script->CoroutineActive();
}

}  // namespace

TAnimatedSpriteData::TAnimatedSpriteData() = default;

TAnimatedSpriteData::~TAnimatedSpriteData() {
  // Retiring first takes both tasks off the platform's list, so it keeps no pointer to a task
  // deleted below.
  ResetThread();
  RetireScript();
  // Threads first: they live in the scripts' states.
  mRetiredThreads.clear();
  mRetiredScripts.clear();
}

str TAnimatedSpriteData::GetScriptString() const {
  return mAnimatedTexture ? mAnimatedTexture->GetScript() : str();
}

void TAnimatedSpriteData::ResetThread() {
  // Runs before the push, so the coroutine retired here outlives this call even when it is not
  // running; a later DeleteRetired frees it.
  DeleteRetired();
  if (mThread) mRetiredThreads.push_back(Retire(mThread));
}

void TAnimatedSpriteData::RetireScript() {
  if (mScript) mRetiredScripts.push_back(Retire(mScript));
}

void TAnimatedSpriteData::DeleteRetired() {
  // A running coroutine may be one of them, or live in the state of one of the scripts.
  if (mScriptCalls > 0 || IsRunning(mScript) || IsRunning(mThread)) return;
  // One running coroutine holds back both lists, because it may live in the state of any script
  // among them.
  for (const auto& retired : {&mRetiredThreads, &mRetiredScripts}) {
    for (const std::unique_ptr<TScript>& script : *retired) {
      if (IsRunning(script)) return;
    }
  }
  mRetiredThreads.clear();
  mRetiredScripts.clear();
}

bool TAnimatedSpriteData::IsRetiredCoroutine(const lua_State* L) const {
  for (const std::unique_ptr<TScript>& thread : mRetiredThreads) {
    if (thread->GetCoroutine() == L) return true;
  }
  return false;
}

std::shared_ptr<TAnimatedSprite> TAnimatedSprite::Create(int layer) {
  return std::shared_ptr<TAnimatedSprite>(new TAnimatedSprite(layer));
}

TAnimatedSprite::~TAnimatedSprite() = default;

void TAnimatedSprite::Draw(const TDrawSpec& parent, int depth) {
  if (mData.mAnimatedTexture) mData.mAnimatedTexture->SetCurrentFrame(mData.mCurrentFrame);
  TSprite::Draw(parent, depth);
}

TRect TAnimatedSprite::GetRect(const TDrawSpec& parent, int depth) {
  const std::shared_ptr<TAnimatedTexture>& texture = mData.mAnimatedTexture;
  // A sprite with its own centre, or without an animation, needs no registration point.
  if ((mDrawSpec.mFlags & TDrawSpec::kUseCentre) || !texture) return TSprite::GetRect(parent, depth);
  const TPoint registration = texture->GetRegistrationPoint(mData.mCurrentFrame);
  TVec2& centre = mDrawSpec.mCentre;
  centre = TVec2(float(registration.x), float(registration.y));
  // Mirroring moves the point to the other side: in a frame 100 wide, x = 30 becomes 70.
  if (mDrawSpec.mFlags & TDrawSpec::kMirrorHorizontal) centre.x = float(texture->GetWidth()) - centre.x;
  if (mDrawSpec.mFlags & TDrawSpec::kMirrorVertical) centre.y = float(texture->GetHeight()) - centre.y;
  mDrawSpec.mFlags |= TDrawSpec::kUseCentre;
  const TRect rect = TSprite::GetRect(parent, depth);
  // The flag is only borrowed for the base call. Left set, it would make the next call take this
  // frame's point for the sprite's own centre.
  mDrawSpec.mFlags &= ~unsigned(TDrawSpec::kUseCentre);
  return rect;
}

void TAnimatedSprite::SetTexture(const std::shared_ptr<TTexture>& texture) {
  TSprite::SetTexture(texture);
  mData.mAnimatedTexture = texture && texture->IsKindOf(TAnimatedTexture::ClassId())
                               ? std::static_pointer_cast<TAnimatedTexture>(texture)
                               : nullptr;
}

void TAnimatedSprite::SetCurrentFrame(int frame) {
  if (frame < -1) return;
  mData.mCurrentFrame = frame;
  const std::shared_ptr<TAnimatedTexture>& texture = mData.mAnimatedTexture;
  // The sprite keeps a frame past the end, but the texture is not given it.
  if (texture && frame < texture->GetNumFrames()) texture->SetCurrentFrame(frame);
}

int TAnimatedSprite::GetNumFrames() const {
  return mData.mAnimatedTexture ? mData.mAnimatedTexture->GetNumFrames() : 1;
}

void TAnimatedSprite::SetClock(TClock* clock) {
  mData.mClock = clock;
  if (mData.mThread) mData.mThread->SetClock(clock);
}

bool TAnimatedSprite::Init(const str& animation, const str& image, const str& mask) {
  // A failed load leaves the sprite without an animation. A script already made keeps running the
  // old frame script, since Play reuses mScript until NewScript or Die replaces or ends it.
  mData.mAnimatedTexture = TAnimatedTexture::Get(animation, image, mask);
  return mData.mAnimatedTexture != nullptr;
}

void TAnimatedSprite::NewScript() {
  mData.ResetThread();
  mData.RetireScript();
  // The script task itself never runs: it only holds the state its coroutines live in.
  auto* script = new TScript();
  mData.mScript.reset(script);
  script->SetClock(mData.mClock);
  // While the count is above zero DeleteRetired does nothing, so a chunk that calls Die cannot
  // free the state it is running in.
  Adopt(script);
  // The chunks may end the script (die() at their top level): it stays retired until they are done.
  ++mData.mScriptCalls;
  bool made = RunAnimationLibrary(*script);
  RegisterLuaGlobals(*script);
  if (made && mData.mAnimatedTexture) made = script->DoLuaString(mData.mAnimatedTexture->GetScript());
  --mData.mScriptCalls;
  // A set-up that failed (stopped, out of memory) left out what the frame scripts call: without a script
  // the sprite keeps its frame, and its next Play sets one up again. A stop for the game's closing is no
  // fault to tell.
  if (!made && mData.mScript.get() == script) {
    if (!TRunBudget::IsClosing())
      WriteDbg("An animated sprite's script could not be set up: it keeps its frame");
    mData.RetireScript();
  }
}

void TAnimatedSprite::Play(const str& functionName) {
  if (!mData.mScript) {
    if (!mData.mAnimatedTexture) return;
    NewScript();
    // Still null when the set-up failed or the frame script's top level called Die.
    if (!mData.mScript) return;
  }
  mData.ResetThread();
  TScript* thread = mData.mScript->NewThread();
  // Stored before the function starts, because WaitLuaNextFrame looks up mThread during this first
  // run to decide whether to yield.
  mData.mThread.reset(thread);
  thread->SetClock(mData.mClock);
  Adopt(thread);
  if (!functionName.empty()) StartThreadFunction(*thread, functionName);
}

void TAnimatedSprite::Pause(bool pause, int depth) {
  if (!mData.mThread) return;
  if (mData.mScript) {
    if (pause)
      mData.mThread->Pause();
    else
      mData.mThread->SetDelay(1, true, true, false);
  }
  // Depth 1 covers this sprite and its direct children. A negative depth counts away from zero, so
  // the whole tree is visited.
  if (depth == 0) return;
  for (const std::shared_ptr<TSprite>& child : GetChildren()) {
    if (auto* sprite = ::GetCast<TAnimatedSprite>(child.get())) sprite->Pause(pause, depth - 1);
  }
}

bool TAnimatedSprite::IsPlaying(int depth) const {
  if (mData.mThread && mData.mThread->CoroutineActive()) return true;
  if (depth == 0) return false;
  for (const std::shared_ptr<TSprite>& child : GetChildren()) {
    const auto* sprite = ::GetCast<TAnimatedSprite>(child.get());
    if (sprite && sprite->IsPlaying(depth - 1)) return true;
  }
  return false;
}

bool TAnimatedSprite::IsDone(int depth) const {
  // A coroutine that has run to its end does not make the sprite done: the script has to be
  // retired too, as Die does.
  if (mData.mScript) return false;
  if (depth == 0) return true;
  for (const std::shared_ptr<TSprite>& child : GetChildren()) {
    const auto* sprite = ::GetCast<TAnimatedSprite>(child.get());
    if (sprite && !sprite->IsDone(depth - 1)) return false;
  }
  return true;
}

void TAnimatedSprite::Die() {
  mData.ResetThread();
  mData.RetireScript();
  // Frees what was just retired at once when Die comes from outside. Called from the sprite's own
  // coroutine, it finds that one running and leaves everything for later.
  mData.DeleteRetired();
}

void TAnimatedSprite::RemoveSprite() {
  // The temporary shared pointer keeps the sprite alive during RemoveChild, even if the parent
  // held the last reference.
  if (TSprite* parent = GetParent()) parent->RemoveChild(shared_from_this());
}

uint32_t TAnimatedSprite::Random(uint32_t min, uint32_t max) {
  const uint32_t span = max - min;
  // The upper bound is excluded: min 5 and max 8 give a span of 3, so 5, 6 or 7. The test for zero
  // avoids a modulo by zero.
  return span == 0 ? min : min + TPlatform::GetInstance()->Rand() % span;
}
