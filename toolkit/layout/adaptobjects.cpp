/*
 * Makes the pieces of a layout page. SetField collects an object's values from the file, then
 * AddToOwner turns them into a window, a sprite or a timed task. Texts and images keep raw
 * pointers to windows that the page adopts, and their destructors take those windows back.
 * Animations and sounds give a task to the platform; task and object point at each other, and the
 * one destroyed first clears the other's pointer.
 */
#include "toolkit/layout/adaptobjects.h"

#include <cctype>

#include "core/debug.h"
#include "platform/platform.h"
#include "render/texture.h"
#include "sound/sound.h"
#include "sprite/animatedsprite.h"
#include "sprite/animatedtexture.h"
#include "toolkit/layout/adapt.h"
#include "toolkit/window/spritelayer.h"
#include "widget/image.h"
#include "widget/text.h"
#include "xml/stringtable.h"

namespace {

str Lower(const str& text) {
  std::string lower(text.c_str());
  // The cast matters: tolower is undefined for negative values, which a plain char above 127 may
  // have.
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return str(lower.c_str());
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hands the task to the platform's task list, due every delay ms from now.
void Schedule(TAnimTask* task, int delay) {
  // A negative delay would wrap to a huge unsigned one, -1 to 4294967295 ms, so it counts as 0.
  task->SetDelay(uint32_t(delay > 0 ? delay : 0), true, true, false);
  TPlatform::GetInstance()->AdoptTask(task);
}

// Takes the task back from the platform's task list (if it is there) and deletes it.
void Unschedule(TAnimTask* task) {
  // The list has to let go of the task before the delete, or it would keep a dangling pointer.
  // Without a platform the task is still deleted.
  if (TPlatform* platform = TPlatform::GetInstance()) platform->OrphanTask(task);
  delete task;
}

// Takes the window out of the page and deletes it.
void RemoveWindow(RAdapt* owner, TWindow* window) {
  if (!window) return;
  // Orphaned first, so that the page does not keep a pointer to a deleted child.
  owner->OrphanChild(window);
  delete window;
}

}  // namespace

// Texts.

RAdaptText::~RAdaptText() {
  RemoveWindow(mOwner, mText);
}

void RAdaptText::AddToOwner() {
  mText = new TText(false);
  // Horizontal flags are 0 to 2 and vertical ones 0, 4 or 8, so they share no bits and can be
  // added: right and bottom give 2 + 8 = 10.
  mText->Create(GetText(), unsigned(mWidth), unsigned(mHeight), unsigned(mHAlign + mVAlign), mFont.c_str(),
                unsigned(mFontSize), mColor);
  mOwner->AdoptChild(mText, true);
  mText->SetWindowPos(mX, mY);
  mText->SetLineSpacing(mPadding);
  mText->SetRotation(mRotation, 0, 0);
  mText->SetAlpha(mAlpha);
}

void RAdaptText::SetField(const str& name, const str& value) {
  if (name == "x") mX = value.to_int();
  if (name == "y") mY = value.to_int();
  if (name == "width") mWidth = value.to_int();
  if (name == "height") mHeight = value.to_int();
  if (name == "halign") mHAlign = StringToHAlign(value);
  if (name == "valign") mVAlign = StringToVAlign(value);
  if (name == "label") mLabel = value;
  if (name == "font") mFont = value;
  if (name == "fontsize") mFontSize = value.to_int();
  if (name == "padding") mPadding = value.to_int();
  if (name == "rotation") mRotation = value.to_float();
  if (name == "alpha") mAlpha = value.to_float();
  if (name == "color") mColor = HexToColor(value);
}

str RAdaptText::GetText() const {
  TPlatform* platform = TPlatform::GetInstance();
  TStringTable* table = platform ? platform->GetStringTable() : nullptr;
  // Without a string table the label itself is shown.
  return table ? table->GetString(mLabel) : mLabel;
}

int RAdaptText::StringToHAlign(const str& text) {
  const str lower = Lower(text);
  if (lower == "0" || lower == "left") return 0;
  if (lower == "2" || lower == "right") return 2;
  return 1;
}

int RAdaptText::StringToVAlign(const str& text) {
  const str lower = Lower(text);
  if (lower == "0" || lower == "top") return 0;
  if (lower == "2" || lower == "bottom") return 8;
  return 4;
}

TColor RAdaptText::HexToColor(const str& text) {
  str hex = text;
  const unsigned hash = hex.find('#');
  if (hash != str::npos) hex.erase(hash, 1);
  // Checked after the '#' is gone; it keeps the indices below, 0 to 5, inside the string.
  if (hex.length() != 6) return TColor();
  float channels[3];
  for (int i = 0; i < 3; ++i) {
    const int high = HexDigit(hex.c_str()[2 * i]);
    const int low = HexDigit(hex.c_str()[2 * i + 1]);
    // Six characters that are not all hexadecimal digits are no colour either.
    if (high < 0 || low < 0) return TColor();
    // Two digits make one channel: "80" is 16 * 8 + 0 = 128, or about 0.5.
    channels[i] = float(16 * high + low) / 255.0f;
  }
  return TColor(channels[0], channels[1], channels[2], 1);
}

// Images.

RAdaptImage::~RAdaptImage() {
  RemoveWindow(mOwner, mImage);
}

void RAdaptImage::AddToOwner() {
  mImage = new TImage(true);
  mOwner->AdoptChild(mImage, true);
  mImage->SetWindowPos(mX, mY);
  mImage->SetTexture(TTexture::Get(mSource, 0), mScale);
  mImage->SetAlpha(mAlpha);
}

void RAdaptImage::SetField(const str& name, const str& value) {
  if (name == "x") mX = value.to_int();
  if (name == "y") mY = value.to_int();
  if (name == "source") mSource = value;
  if (name == "alpha") mAlpha = value.to_float();
  if (name == "scale") mScale = value.to_float();
}

// Animations.

RAdaptAnimTask::~RAdaptAnimTask() {
  // A task that ends by itself clears the object's pointer here, so the object's destructor does
  // not delete it a second time.
  if (mAnim) mAnim->mTask = nullptr;
}

bool RAdaptAnimTask::Animate() {
  // True keeps the task in the list and false ends it. A looping animation is only looked at once
  // per delay, so it can rest before it restarts: with a delay of 500 ms and a length of 1200 ms,
  // it starts at about 500, ends at 1700 and starts again at 2000.
  if (!mAnim || !mAnim->mSprite) return true;
  TAnimatedSprite& sprite = *mAnim->mSprite;
  if (!mAnim->mLoop) {
    sprite.Play("DoAnim");
    return false;
  }
  if (sprite.IsDone(-1) || !sprite.IsPlaying(-1)) sprite.Play("DoAnim");
  return true;
}

RAdaptAnim::RAdaptAnim(RAdapt* owner)
    : RAdaptObject(owner), mTask(new RAdaptAnimTask), mSprite(TAnimatedSprite::Create(0)) {}

RAdaptAnim::~RAdaptAnim() {
  if (mTask) {
    // Cleared first, so that the task's destructor does not reach back into this object. A task
    // that was never scheduled is deleted here too.
    mTask->mAnim = nullptr;
    Unschedule(mTask);
  }
  if (mOwner->mSpriteLayer) mOwner->mSpriteLayer->RemoveSprite(mSprite);
}

void RAdaptAnim::AddToOwner() {
  // The animation is left out but the rest of the page still works; the unscheduled task stays
  // with this object until its destructor.
  if (!mOwner->mSpriteLayer) {
    WriteDbg("%s: the animation %s needs a sprite layer named adapt_spritelayer", mOwner->mXmlFile.c_str(),
             mSource.c_str());
    return;
  }
  mSprite->SetTexture(TAnimatedTexture::Get(mSource, str(), str()));
  mOwner->mSpriteLayer->AddSprite(mSprite);
  // The third row of the matrix holds the translation.
  mSprite->mDrawSpec.mMatrix(2, 0) = float(mX);
  mSprite->mDrawSpec.mMatrix(2, 1) = float(mY);
  // The link has to be set before the task can fall due, since Animate does nothing useful without
  // it.
  mTask->mAnim = this;
  Schedule(mTask, mDelay);
}

void RAdaptAnim::SetField(const str& name, const str& value) {
  if (name == "x") mX = value.to_int();
  if (name == "y") mY = value.to_int();
  if (name == "source") mSource = value;
  if (name == "loop") mLoop = value.to_int() == 1;
  if (name == "delay") mDelay = value.to_int();
}

// Sounds.

RAdaptSoundTask::~RAdaptSoundTask() {
  if (mSound) mSound->mTask = nullptr;
}

bool RAdaptSoundTask::Animate() {
  // Each path returns false, so the task runs once and the sound's mTask becomes null when the
  // task is deleted. The sound then lives on through mPlaying.
  if (!mSound || mLoadedSound) return false;
  mLoadedSound = TSound::Get(mSound->mSource, true, -1);
  if (!mLoadedSound) return false;
  mLoadedSound->Play(mSound->mLoop);
  // Releasing the last holder of a sound stops it: the page keeps it while it lasts.
  mSound->mPlaying = mLoadedSound;
  return false;
}

RAdaptSound::RAdaptSound(RAdapt* owner) : RAdaptObject(owner), mTask(new RAdaptSoundTask) {}

RAdaptSound::~RAdaptSound() {
  if (mTask) {
    // The task is only still here if it has not ended; unscheduling it keeps a sound from starting
    // after its page is gone.
    mTask->mSound = nullptr;
    Unschedule(mTask);
  }
}

void RAdaptSound::AddToOwner() {
  mTask->mSound = this;
  Schedule(mTask, mDelay);
}

void RAdaptSound::SetField(const str& name, const str& value) {
  if (name == "source") mSource = value;
  if (name == "loop") mLoop = value.to_int() == 1;
  if (name == "delay") mDelay = value.to_int();
}
