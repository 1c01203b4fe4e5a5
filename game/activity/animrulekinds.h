#pragma once

#include <memory>

#include "game/activity/animrule.h"
#include "task/clock.h"

// The kinds of animation rule besides "static", each named by its recipe file "type" word. Every kind
// runs the base rule's Update first unless its own says otherwise.

// "frameprogress": the frame follows progress through the window.
class RFrameProgress : public RAnimRule {
 public:
  using RAnimRule::RAnimRule;
  void Update(float progress, float quality) override;
};

// "progressgesture": the frame follows progress and the sprite follows the activity's drag, unlimited.
class RProgressGesture : public RFrameProgress {
 public:
  using RFrameProgress::RFrameProgress;
  void Update(float progress, float quality) override;
};

// "progressother": progress through the window chooses the frames of the "for" rules, over this rule's
// range (or, without an end frame, over each of theirs).
class RProgressOther : public RAnimRule {
 public:
  using RAnimRule::RAnimRule;
  void Update(float progress, float quality) override;
};

// "setframeanim": the first time in play, sets the "for" rules to "frame", advances them ("++") or plays
// their animation ("play"); once in the rule's life.
class RSetFrameAnim : public RAnimRule {
 public:
  using RAnimRule::RAnimRule;
  void Update(float progress, float quality) override;

  bool mDone = false;
};

// "withsimple": shown while the progress of the complex activity's open step lies in the window, framed
// by that progress.
class RWithSimple : public RAnimRule {
 public:
  using RAnimRule::RAnimRule;
  void Update(float progress, float quality) override;
};

// "continuous": plays its animation again whenever it has finished, while shown.
class RContinuous : public RAnimRule {
 public:
  using RAnimRule::RAnimRule;
  void Update(float progress, float quality) override;
};

// "mousestate": steps one frame at every press and every release; its sound plays with the press.
class RMouseState : public RAnimRule {
 public:
  using RAnimRule::RAnimRule;
  void MouseDown() override;
  void MouseUp() override;
  bool ShouldPlaySound(float progress) override { return false; }

  unsigned mCounter = 0;

 private:
  void IncrementFrame();
};

// "moveanim": moves the sprite of the rule it "moves" with the activity's drag, at most "maxoffset"
// pixels, and puts it back once the work is done or the rule is switched off.
class RMoveAnim : public RAnimRule {
 public:
  using RAnimRule::RAnimRule;
  void Update(float progress, float quality) override;
  void Enable(bool on) override;
  bool ReadElement(const str& name, const TXmlNode& element) override;

  RAnimRule* mMoved = nullptr;
  bool mReset = false;
  int mMaxOffset = -1;  // -1 (no "maxoffset"): no limit
};

// "alphaprogress": progress sets the alpha of the sprite and of the "for" rules' sprites; the sound
// plays every "every" percent of progress.
class RAlphaProgress : public RAnimRule {
 public:
  using RAnimRule::RAnimRule;
  void Update(float progress, float quality) override;
  bool ShouldPlaySound(float progress) override;

  float mLastSoundProgress = 0;
  bool mSoundDue = false;
};

// "dropfade": shown for 750 ms of being enabled, then fades out over 1500 ms and switches itself off.
// Its clock is never reset, so it runs out once in its life.
class RDropFade : public RAnimRule {
 public:
  static constexpr uint32_t kShowTime = 750;
  static constexpr uint32_t kFadeTime = 1500;

  using RAnimRule::RAnimRule;
  void Update(float progress, float quality) override;
  void Enable(bool on) override;

  std::unique_ptr<TClock> mFadeClock = std::make_unique<TClock>();
};

// "playfade": once enabled, plays its animation to the end, even out of its windows, then fades out over
// 1500 ms and switches itself off; with "nofade" it stays like any rule.
class RPlayFade : public RAnimRule {
 public:
  static constexpr uint32_t kFadeTime = 1500;

  using RAnimRule::RAnimRule;
  void Update(float progress, float quality) override;
  bool ReadElement(const str& name, const TXmlNode& element) override;

  bool mNoFade = false;
  std::unique_ptr<TClock> mFadeClock = std::make_unique<TClock>();
};
