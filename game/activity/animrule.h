#pragma once

#include <list>
#include <memory>
#include <utility>

#include "core/str.h"
#include "game/activity/activitytype.h"

class RAnimRuleHost;
class RRuleSprite;
class TAnimatedSprite;
class TSoundInstance;
class TXmlNode;

// A rule's sound: the file played on chosen frames of the rule's sprite, through the game's sound
// manager.
class RSoundRule {
 public:
  RSoundRule() = default;
  ~RSoundRule() { Stop(); }
  RSoundRule(const RSoundRule&) = delete;
  RSoundRule& operator=(const RSoundRule&) = delete;

  // A plain sound starts on every call, a looping one only while none of its instances is held.
  void Play();
  // Fades the held instance out and lets it go.
  void Stop();

  str mFile;  // "" is silent
  bool mLoop = false;
  int mFrame = -1;    // from 0; -1: none
  float mEvery = -1;  // repeat distance in frames (alpha-progress rules: in percent); -1: none
  std::shared_ptr<TSoundInstance> mInstance;  // started by the last play
};

// One picture of an activity: an animated sprite in the activity's sprite tree that the rule shows,
// hides and frames from the activity's progress and quality (0 to 100 each). The recipe file gives
// every field; the activity calls Update every tick, MouseDown and MouseUp with its presses. The rule
// of type "static" is this class; the other kinds derive from it and override what they do
// differently. Rules name other rules of the same activity, which owns them all.
class RAnimRule {
 public:
  // The sprite starts hidden, on the clock of the modal window on top.
  RAnimRule();
  // A rule drawn on another picture than its own sprite (which is then absent).
  explicit RAnimRule(std::unique_ptr<RRuleSprite> picture);
  virtual ~RAnimRule();
  RAnimRule(const RAnimRule&) = delete;
  RAnimRule& operator=(const RAnimRule&) = delete;

  // In play (windows and enabled): shown, started once, the sound on its frames; otherwise hidden, the
  // replaced rules back on and a looping sound faded out.
  virtual void Update(float progress, float quality);
  virtual void MouseDown() {}
  virtual void MouseUp() {}
  virtual void MouseMove() {}
  virtual bool ShouldPlaySound(float progress);
  virtual void Enable(bool on);
  // Both windows hold their value, ends included.
  virtual bool InProgress(float progress, float quality) const;
  // An element of the recipe file that only some kinds of rule read ("moves", "maxoffset", "nofade");
  // false when this kind does not know it.
  virtual bool ReadElement(const str& name, const TXmlNode& element);

  // The rule for a recipe file's "type" word, or null for a word that names none.
  static std::unique_ptr<RAnimRule> Create(const str& type);

  // The frame for a fraction of the window: the range from the start to the end frame runs mRepeat
  // times from 0 to 1; 0 and below give the sprite's first frame.
  unsigned CalculateFrame(float fraction) const;
  // The frame CalculateFrame gives, unchecked.
  void SetCurrentFrame(float fraction);
  // At most the last frame.
  void SetCurrentFrame(unsigned frame);
  unsigned GetCurrentFrame() const;
  RRuleSprite& GetPicture() const { return *mPicture; }
  // Back to (mXOff, mYOff).
  void PutAtRest();

  RAnimRuleHost* mActivity = nullptr;
  std::shared_ptr<TAnimatedSprite> mSprite;
  str mFile;
  str mId;
  int mXOff = 0, mYOff = 0;
  float mProgressA = 0, mProgressB = 100;
  float mQualityA = 0, mQualityB = 100;
  std::unique_ptr<RSoundRule> mSound;
  int mFrame = 0;  // from 0; -1 stands for "++" and -2 for "play"
  int mRepeat = 1;
  bool mEnabled = false;
  bool mEverEnabled = false;
  RActivityType::EActivity mGestureType = RActivityType::eClick;
  int mLastSoundFrame = -1;
  std::list<RAnimRule*> mDisables;                   // may hold null
  std::list<RAnimRule*> mEnables;                    // may hold null
  std::list<std::pair<RAnimRule*, bool>> mReplaces;  // the rule, and whether it is switched off now
  std::list<RAnimRule*> mFor;                        // may hold null
  int mStartFrame = -1, mEndFrame = -1;              // from 0; -1: first and last frame
  bool mStarted = false;

 protected:
  bool IsInPlay(float progress, float quality) const { return mEnabled && InProgress(progress, quality); }
  // Where progress lies in the progress window, 0 to 1.
  float WindowFraction(float progress) const { return (progress - mProgressA) / (mProgressB - mProgressA); }
  // CalculateFrame with another end frame.
  unsigned CalculateFrame(float fraction, int endFrame) const;

 private:
  // The first time the rule is in play: its first frame, and the rules it enables, disables, replaces.
  void Start();

  std::unique_ptr<RRuleSprite> mPicture;
};
