#pragma once

#include <cstdint>
#include <memory>

#include "window/window.h"

class TImage;
class TTexture;
TWindow* TImageDynamicCreate();

// The picture widget: a window that draws one texture with a scale, an alpha, optional mirroring and an
// optional quarter turn, and takes the texture's scaled size. Scripts create it as "Bitmap"; buttons
// show their looks and sliders their handle with it. An image is opaque while its alpha is 1, and hides
// what lies behind it only while it has a picture.
class TImage : public TWindow {
  HM_CREATABLE_WINDOW(TImage, TWindow)

 public:
  // Cached sets the cached-drawing flag, which changes nothing.
  explicit TImage(bool cached);

  // Reads "image", "mask", "scale", "alpha", "mipmap", "hflip", "vflip" and "rotate", takes the
  // texture's size, then lets the description's own geometry override it.
  void Init(TWindowStyle& style) override;
  // The texture with its top-left corner at the window's, when there is one.
  void Draw() override;
  // The screen that held it is gone, and the window with it at the next pass: its picture goes now, so
  // that a script that builds and pops screens in one run holds no more than one screen's pictures.
  void OnParentModalPopped() override;

  // Takes the texture's size times the scale (turned with the picture); an empty texture keeps the size.
  void SetTexture(std::shared_ptr<TTexture> texture, float scale);
  const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
  float GetScale() const { return mScale; }
  // The window is opaque exactly when the alpha is 1.
  void SetAlpha(float alpha);
  float GetAlpha() const { return mAlpha; }
  // TDrawSpec mirror bits.
  void SetDrawFlags(uint32_t flags);
  uint32_t GetDrawFlags() const { return mDrawFlags; }
  // A quarter turn; the window's width and height follow.
  void SetRotate(bool rotate);
  bool GetRotate() const { return mRotate; }

 protected:
  // Only with a picture: an image without one draws nothing (a screen-sized container of a dialog would
  // otherwise keep the screens below it from being drawn).
  bool CoversItsRect() const override;

 private:
  void FitToTexture();
  void Redraw();

  std::shared_ptr<TTexture> mTexture;
  float mScale = 1;
  float mAlpha = 1;
  uint32_t mDrawFlags = 0;
  bool mRotate = false;
};
