#pragma once

#include <memory>

#include "core/str.h"

class TAnimatedSprite;

// What an animation rule does to its sprite: show and hide it, choose its frame, fade it, move it and
// play its frame script.
class RRuleSprite {
 public:
  virtual ~RRuleSprite() = default;

  virtual bool IsVisible() const = 0;
  virtual void SetVisible(bool visible) = 0;
  // -1 shows nothing.
  virtual int GetCurrentFrame() const = 0;
  virtual void SetCurrentFrame(int frame) = 0;
  virtual int GetNumFrames() const = 0;
  // Whether an animation with frames was loaded.
  virtual bool HasFrames() const = 0;
  virtual void SetAlpha(float alpha) = 0;
  // The position relative to the parent sprite.
  virtual void SetX(float x) = 0;
  virtual void SetY(float y) = 0;
  // Starts the frame script's function of that name.
  virtual void Play(const str& function) = 0;
  virtual bool IsDone() const = 0;
  virtual bool IsPlaying() const = 0;
};

// The rule's picture in the activity's sprite tree.
class RAnimatedRuleSprite : public RRuleSprite {
 public:
  explicit RAnimatedRuleSprite(std::shared_ptr<TAnimatedSprite> sprite) : mSprite(std::move(sprite)) {}

  bool IsVisible() const override;
  void SetVisible(bool visible) override;
  int GetCurrentFrame() const override;
  void SetCurrentFrame(int frame) override;
  int GetNumFrames() const override;
  bool HasFrames() const override;
  void SetAlpha(float alpha) override;
  void SetX(float x) override;
  void SetY(float y) override;
  void Play(const str& function) override;
  // Over the sprite and all its animated children.
  bool IsDone() const override;
  bool IsPlaying() const override;

 private:
  std::shared_ptr<TAnimatedSprite> mSprite;
};
