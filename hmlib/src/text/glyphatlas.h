#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/color.h"
#include "text/spancache.h"

class TTexture;

// Glyph images for drawing text as textured quads: one texture, filled shelf by shelf and emptied when
// it is full, at most once a frame. Changing the texture while drawing from it is still queued would
// make the software renderer finish the frame so far and wait for it; so an image added after the
// texture has been drawn from in a frame reaches it at the next frame's first draw, and is drawn from
// then on.
class TGlyphAtlas {
 public:
  static constexpr int kSide = 512;
  // The largest image in either direction.
  static constexpr int kMaxImage = kSide / 4;

  TGlyphAtlas();
  ~TGlyphAtlas();
  TGlyphAtlas(const TGlyphAtlas&) = delete;
  TGlyphAtlas& operator=(const TGlyphAtlas&) = delete;

  // Places an image of width × height pixels and notes where in image; false when it is too large, there
  // is no display to make the texture on, or the texture is full and has been emptied this frame already.
  bool Add(int width, int height, const TColor32* pixels, TGlyphImage* image);
  // Whether the image has a place on the texture as it is, drawn from already or from the next frame.
  bool Placed(const TGlyphImage& image) const { return image.generation == mGeneration; }
  // Whether the image can be drawn from the texture in this frame.
  bool Holds(const TGlyphImage& image) const;
  // The texture, to draw from now: images waiting for this frame are written first.
  const std::shared_ptr<TTexture>& Draw();
  const std::shared_ptr<TTexture>& GetTexture() const { return mTexture; }
  // The texture has been emptied so many times.
  unsigned GetEmptiedCount() const { return mGeneration - 1; }

 private:
  struct TShelf {
    int top, height, used;
  };
  struct TWaiting {
    int x, y, width, height;
    size_t pixels;  // where its pixels start in mWaitingPixels
  };

  static unsigned Frame();
  bool MakeTexture();
  bool Place(int width, int height, int* x, int* y);
  void Empty();

  std::shared_ptr<TTexture> mTexture;
  bool mTextureTried = false;
  std::vector<TShelf> mShelves;
  // Images waiting for the next frame, their pixels one after another: both keep their storage.
  std::vector<TWaiting> mWaiting;
  std::vector<TColor32> mWaitingPixels;
  uint32_t mGeneration = 1;
  unsigned mDrawnFrame = ~0u;
  unsigned mEmptiedFrame = ~0u;
};
