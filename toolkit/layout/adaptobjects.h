#pragma once

#include <cstdint>
#include <memory>

#include "core/color.h"
#include "core/str.h"
#include "task/animtask.h"

class RAdapt;
class TAnimatedSprite;
class TImage;
class TSound;
class TText;

// One element of an adapt layout. The layout file sets its fields; AddToOwner makes its window, sprite or
// task in the page; deleting it takes them away again.
class RAdaptObject {
 public:
  explicit RAdaptObject(RAdapt* owner) : mOwner(owner) {}
  virtual ~RAdaptObject() = default;
  RAdaptObject(const RAdaptObject&) = delete;
  RAdaptObject& operator=(const RAdaptObject&) = delete;

  virtual void AddToOwner() {}
  // One field of the file: the element's name and its text. Unknown names are skipped.
  virtual void SetField(const str& name, const str& value) = 0;

 protected:
  RAdapt* mOwner;
};

// A text of the string table placed in a box.
class RAdaptText : public RAdaptObject {
 public:
  using RAdaptObject::RAdaptObject;
  ~RAdaptText() override;

  void AddToOwner() override;
  void SetField(const str& name, const str& value) override;
  // The string-table text of the label.
  str GetText() const;

  // Text layout flags: "0"/"left" 0, "2"/"right" 2, anything else 1 (centred), in any case.
  static int StringToHAlign(const str& text);
  // "0"/"top" 0, "2"/"bottom" 8, anything else 4 (centred).
  static int StringToVAlign(const str& text);
  // "#RRGGBB" or "RRGGBB", opaque; anything else, transparent black.
  static TColor HexToColor(const str& text);

  TText* mText = nullptr;
  int mX = 0, mY = 0;
  int mWidth = 800, mHeight = 600;
  int mHAlign = 1;
  int mVAlign = 4;
  str mLabel;
  str mFont = "fonts/body_sans.mvec";
  int mFontSize = 20;
  int mPadding = 0;
  float mRotation = 0;  // degrees
  float mAlpha = 1;
  TColor mColor;
};

// A picture placed at its scale.
class RAdaptImage : public RAdaptObject {
 public:
  using RAdaptObject::RAdaptObject;
  ~RAdaptImage() override;

  void AddToOwner() override;
  void SetField(const str& name, const str& value) override;

  TImage* mImage = nullptr;
  int mX = 0, mY = 0;
  str mSource;
  float mAlpha = 1;
  float mScale = 1;
};

class RAdaptAnim;
class RAdaptSound;

// Plays its animation once after the delay, or, looping, restarts it whenever it has ended. The task and
// its object forget each other when either goes first.
class RAdaptAnimTask : public TAnimTask {
  HM_CLASS(RAdaptAnimTask, TAnimTask)

 public:
  ~RAdaptAnimTask() override;
  bool Animate() override;

  RAdaptAnim* mAnim = nullptr;
};

// Plays its sound once after the delay, then ends; a sound that cannot be loaded is not tried again.
class RAdaptSoundTask : public TAnimTask {
  HM_CLASS(RAdaptSoundTask, TAnimTask)

 public:
  ~RAdaptSoundTask() override;
  bool Animate() override;

  RAdaptSound* mSound = nullptr;
  std::shared_ptr<TSound> mLoadedSound;
};

// An animated sprite in the page's sprite layer, started by its task.
class RAdaptAnim : public RAdaptObject {
 public:
  explicit RAdaptAnim(RAdapt* owner);
  ~RAdaptAnim() override;

  void AddToOwner() override;
  void SetField(const str& name, const str& value) override;

  RAdaptAnimTask* mTask;  // null once the task has ended
  std::shared_ptr<TAnimatedSprite> mSprite;
  int mX = 0, mY = 0;
  bool mLoop = false;
  int mDelay = 0;  // ms
  str mSource;
};

// A sound played after a delay.
class RAdaptSound : public RAdaptObject {
 public:
  explicit RAdaptSound(RAdapt* owner);
  ~RAdaptSound() override;

  void AddToOwner() override;
  void SetField(const str& name, const str& value) override;

  RAdaptSoundTask* mTask;  // null once the task has ended
  bool mLoop = false;
  int mDelay = 0;  // ms
  str mSource;
  std::shared_ptr<TSound> mPlaying;  // the sound once started, so that it sounds while the page lasts
};
