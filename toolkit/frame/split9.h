#pragma once

#include <cstdint>
#include <memory>

#include "core/rect.h"

class TSprite;
class TTexture;
class TWindow;
class TWindowStyle;

// A nine-slice frame: one image cut into a 3 x 3 grid by its borders, the corners drawn at their own
// size, the edges stretched along one axis and the centre along both, so that the frame takes the size
// of its window without distorting its corners. A second base of the frame windows, which size their
// window in InitializeSize. The slices are cut once, for the window's size when Initialize runs.
class KSplit9 {
 public:
  // The window whose size is the frame's: the object itself.
  explicit KSplit9(TWindow* window);
  virtual ~KSplit9();
  KSplit9(const KSplit9&) = delete;
  KSplit9& operator=(const KSplit9&) = delete;

  // Reads the borders "x1", "x2", "y1", "y2" and "padding", lets the window size itself, loads "image"
  // and cuts it.
  void Initialize(TWindowStyle& style);
  virtual void InitializeSize(TWindowStyle& style) = 0;
  // The nine slices, in rows from the top left; a slice with no area in the image is left out.
  void AddSprites();
  void AddSprite(const TRect& source, const TRect& destination);
  // The window's area inside the borders, widened by the padding on every side.
  TRect GetInnerRect() const;
  // Draws the slices at the window's origin, inside 2D drawing.
  void DrawFrame();

  const std::shared_ptr<TSprite>& GetRootSprite() const { return mRootSprite; }

 protected:
  std::shared_ptr<TSprite> mRootSprite;
  std::shared_ptr<TTexture> mTexture;
  int32_t mX1 = 0, mX2 = 0, mY1 = 0, mY2 = 0;
  int32_t mPadding = 0;
  TWindow* mWindow;
};
