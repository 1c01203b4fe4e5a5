#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/str.h"
#include "task/animtask.h"

class RCharacterEngine;
class TAnimatedSprite;
class TAnimatedTexture;

// Where one chef animation stands, as a displacement from the chef's standard place.
struct RCEOffset {
  int mX = 0;
  int mY = 0;
  str mFor;  // the animation's base name, e.g. "it_happy_02"
};

// Asks the chef for an idle animation now and then, on the platform timer, so the schedule runs on
// while the level's clock is paused or held. Due times count from the previous due time, not from the
// idle actually played, so a refused idle is simply skipped.
class RCEIdler : public TAnimTask {
 public:
  RCEIdler(RCharacterEngine* engine, uint32_t interval, uint32_t range);

  // The next idle falls due interval plus a random part below range later.
  void RecalcNextIdle();
  // False (the task ends) once the engine is gone.
  bool Animate() override;

  RCharacterEngine* mEngine;  // not owned
  uint32_t mInterval;
  uint32_t mRange;
  uint32_t mNextIdle = 0;  // ms since mStartTime
  uint32_t mStartTime;
};

// The chef of one kitchen in the level window: loads its ten animations and twenty voice lines, plays
// them by emotion on one sprite and draws it. It walks in when the level starts, reacts to finished
// activities, idles now and then and walks out at the end; after that it refuses every request.
class RCharacterEngine {
 public:
  // Of a fixed type: any other value stands for the Italian chef.
  enum ECharacter : int { eItalian = 0, eAsian = 1, eFrench = 2 };
  enum EEmotion { eEnter = 0, eExit = 1, eHappy = 2, eSad = 3, eIdle = 4 };

  static constexpr unsigned kHappy = 3, kSad = 3, kIdle = 2, kVoices = 10;
  // The chef's standard place in the level window; the offsets file moves each animation from it.
  static constexpr float kStandX = 64, kStandY = 305;
  static constexpr uint32_t kIdleInterval = 11000, kIdleRange = 500;
  static constexpr const char* kOffsetsFile = "characters/offsets.xml";

  // Starts the idle task on the platform's task list; any character outside 0 to 2 is the Italian.
  explicit RCharacterEngine(ECharacter character);
  // Ends the idle task.
  ~RCharacterEngine();
  RCharacterEngine(const RCharacterEngine&) = delete;
  RCharacterEngine& operator=(const RCharacterEngine&) = delete;

  // The kitchen's folder and file root: "italian" "it", "asian" "jp", "french" "fr".
  static const char* GetFolder(ECharacter character);
  static const char* GetRoot(ECharacter character);
  // The names of the character's animations: enter, exit, happy, sad and idle, in that order.
  static std::vector<str> GetAnimationNames(ECharacter character);

  // Loads every animation and voice line of the character.
  void InitCharacter(ECharacter character);
  // Starts decoding the character's animation sheets on other threads, for a screen about to make it.
  static void DecodeAhead(ECharacter character);
  // Reads the offsets file unless offsets were read already.
  void LoadOffsets();
  // Where the animation of that file stands.
  float GetXPos(const str& file) const;
  float GetYPos(const str& file) const;
  // Places the sprite for its animation and plays the animation from its start.
  void InitAndPlay();
  // Enter and exit interrupt whatever plays; the others are dropped (false) while an animation plays.
  // Nothing plays once the chef has exited.
  bool PlayAnim(EEmotion emotion);
  // Draws the chef; the level window calls it after drawing its children.
  void DrawAnim();

  // An animation is under way (the level waits for the exit to end before it closes).
  bool IsAnimating() const;

  ECharacter mCharacter = eItalian;
  std::shared_ptr<TAnimatedTexture> mEnter;
  std::shared_ptr<TAnimatedTexture> mExit;
  std::shared_ptr<TAnimatedTexture> mHappy[kHappy];
  std::shared_ptr<TAnimatedTexture> mSad[kSad];
  std::shared_ptr<TAnimatedTexture> mIdle[kIdle];
  str mHappyVoices[kVoices];
  str mSadVoices[kVoices];
  std::vector<RCEOffset> mOffsets;
  std::shared_ptr<TAnimatedSprite> mSprite;
  RCEIdler* mIdler;  // on the platform's task list
  bool mExited = false;

 private:
  // The offset of the animation of that file, or null.
  const RCEOffset* FindOffset(const str& file) const;
  // Shows the animation and plays it.
  void Play(const std::shared_ptr<TAnimatedTexture>& animation);
};
