#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/str.h"
#include "sprite/sprite.h"

class TAnimatedTexture;
class TClock;
class TScript;
struct lua_State;

// What an animated sprite plays and the scripts that play it. Scripts and coroutines that end (Die,
// Play, NewScript) are retired rather than deleted, since the call that ends them may come from Lua code
// running in them: a retired one is off the platform's task list and paused, and is deleted at a later
// retirement once none of the sprite's coroutines is running, or with the sprite.
class TAnimatedSpriteData {
 public:
  TAnimatedSpriteData();
  ~TAnimatedSpriteData();
  TAnimatedSpriteData(const TAnimatedSpriteData&) = delete;
  TAnimatedSpriteData& operator=(const TAnimatedSpriteData&) = delete;

  // The animated texture's frame script; empty without one.
  str GetScriptString() const;
  // Retires the coroutine.
  void ResetThread();
  // Retires the script (after ResetThread).
  void RetireScript();
  // Deletes the retired scripts and coroutines unless a coroutine of the sprite is running.
  void DeleteRetired();
  // Whether L runs a coroutine that has been retired: it plays on without waiting.
  bool IsRetiredCoroutine(const lua_State* L) const;

  int32_t mCurrentFrame = 0;  // -1 shows nothing
  std::shared_ptr<TAnimatedTexture> mAnimatedTexture;
  TClock* mClock = nullptr;  // null: the platform timer
  std::unique_ptr<TScript> mScript;
  std::unique_ptr<TScript> mThread;
  int mScriptCalls = 0;  // runs of the script's own chunks in progress (NewScript)

 private:
  std::vector<std::unique_ptr<TScript>> mRetiredScripts;
  std::vector<std::unique_ptr<TScript>> mRetiredThreads;
};

// A sprite whose frames a Lua script chooses. With a script, the sprite owns a Lua state of its own in
// which the engine's animation library, the sprite's functions and the animated texture's frame script
// have run; Play starts one of the script's functions as a coroutine on a thread of that state, which
// shows frames, waits on the sprite's clock and is resumed by the platform's task list.
class TAnimatedSprite : public TSprite {
  HM_CLASS(TAnimatedSprite, TSprite)

 public:
  static std::shared_ptr<TAnimatedSprite> Create(int layer);
  ~TAnimatedSprite() override;

  // Shows the current frame of the animated texture (if any) through TSprite::Draw.
  void Draw(const TDrawSpec& parent, int depth) override;
  // Centres an animated texture on the current frame's registration point unless the sprite gives its
  // own centre.
  TRect GetRect(const TDrawSpec& parent, int depth) override;
  // Also takes the texture as the animation when it is an animated texture.
  void SetTexture(const std::shared_ptr<TTexture>& texture) override;

  int GetCurrentFrame() const { return mData.mCurrentFrame; }
  // Ignored below -1; the texture takes the frame when it has it.
  void SetCurrentFrame(int frame);
  // The animation's frame count; 1 without an animation.
  int GetNumFrames() const;
  const std::shared_ptr<TAnimatedTexture>& GetAnimatedTexture() const { return mData.mAnimatedTexture; }
  // The clock of the coroutines started from now on and of the running one; null: the platform timer.
  void SetClock(TClock* clock);
  void SetAlpha(float alpha) { mDrawSpec.mAlpha = alpha; }
  // Takes the animation (not the drawn texture); true when it loaded.
  bool Init(const str& animation, const str& image, const str& mask);

  // A fresh Lua state: the animation library, the sprite's functions, the animation's frame script. None
  // when one of them fails to run.
  void NewScript();
  // The script NewScript made, whose state the coroutines live in; null without one.
  TScript* GetScript() const { return mData.mScript.get(); }
  // Starts the script's global function of that name as a new coroutine and runs it to its first wait.
  // An empty name makes the coroutine without running anything.
  void Play(const str& functionName);
  // Pauses the running coroutine, or makes it due in 1 ms; then does the same for the animated children
  // down to the depth (negative: the whole tree).
  void Pause(bool pause, int depth);
  // Whether a coroutine waits to be resumed, here or in an animated child down to the depth.
  bool IsPlaying(int depth) const;
  // True once the sprite has no script and its animated children (down to the depth) are done.
  bool IsDone(int depth) const;
  // Ends the coroutine and the script. A coroutine that called it runs on to its end without waiting.
  void Die();
  // Takes the sprite out of its parent.
  void RemoveSprite();

  // min + a platform random number modulo (max - min), in unsigned arithmetic; min when they are equal.
  static uint32_t Random(uint32_t min, uint32_t max);

  // The Lua function WaitLuaNextFrame: one argument sets the coroutine's delay in milliseconds, none or
  // several pause it; then the coroutine yields when L is the one playing.
  int WaitLuaNextFrame(lua_State* L);

 protected:
  explicit TAnimatedSprite(int layer) : TSprite(layer) {}

 private:
  // The Lua half of NewScript and Play. True when the library ran whole.
  bool RunAnimationLibrary(TScript& script);
  void RegisterLuaGlobals(TScript& script);
  void StartThreadFunction(TScript& thread, const str& functionName);
  // The Lua function RemoveSprite: a sprite removed by its own running coroutine lives until the
  // platform's task list has run on.
  void RemoveSpriteFromScript();

  TAnimatedSpriteData mData;
};
