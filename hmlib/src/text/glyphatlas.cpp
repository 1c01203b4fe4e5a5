/*
 * Packs glyph pixels into one shared texture and tells, by a generation number and a ready frame,
 * when a packed image may be drawn. Add writes to the texture at once until Draw has been called
 * in the current frame; after that, images queue and the next frame's first Draw writes them.
 * Emptying raises the generation, which voids earlier images without visiting them.
 */
#include "text/glyphatlas.h"

#include "render/renderer.h"
#include "render/texture.h"

TGlyphAtlas::TGlyphAtlas() = default;

TGlyphAtlas::~TGlyphAtlas() = default;

unsigned TGlyphAtlas::Frame() {
  return TRenderer::GetInstance()->GetFrameCount();
}

bool TGlyphAtlas::MakeTexture() {
  if (!mTextureTried) {
    // Set before the attempt, so a failed creation is not tried again and later calls to Add
    // return false.
    mTextureTried = true;
    mTexture = TTexture::Create(kSide, kSide, true);
  }
  return mTexture != nullptr;
}

bool TGlyphAtlas::Add(int width, int height, const TColor32* pixels, TGlyphImage* image) {
  if (width > kMaxImage || height > kMaxImage || !MakeTexture()) return false;
  const unsigned frame = Frame();
  int x, y;
  if (!Place(width, height, &x, &y)) {
    if (mEmptiedFrame == frame) return false;
    mEmptiedFrame = frame;
    Empty();
    if (!Place(width, height, &x, &y)) return false;
  }
  const bool drawnFrom = mDrawnFrame == frame;
  if (drawnFrom) {
    // The start index is taken before the pixels are appended; an index stays valid when the
    // vector moves its storage.
    mWaiting.push_back({x, y, width, height, mWaitingPixels.size()});
    mWaitingPixels.insert(mWaitingPixels.end(), pixels, pixels + size_t(width) * height);
  } else {
    mTexture->WritePixels(x, y, unsigned(width), unsigned(height), pixels, unsigned(width));
  }
  image->generation = mGeneration;
  // If the texture was drawn from in frame 7, the image is ready in frame 8, and Holds is false
  // until then.
  image->readyFrame = drawnFrom ? frame + 1 : frame;
  image->atlasX = int16_t(x);
  image->atlasY = int16_t(y);
  return true;
}

bool TGlyphAtlas::Holds(const TGlyphImage& image) const {
  return Placed(image) && Frame() >= image.readyFrame;
}

const std::shared_ptr<TTexture>& TGlyphAtlas::Draw() {
  const unsigned frame = Frame();
  if (frame != mDrawnFrame) {
    mDrawnFrame = frame;
    for (const TWaiting& w : mWaiting)
      mTexture->WritePixels(w.x, w.y, unsigned(w.width), unsigned(w.height), &mWaitingPixels[w.pixels],
                            unsigned(w.width));
    mWaiting.clear();
    mWaitingPixels.clear();
  }
  return mTexture;
}

// Shelves run the width of the texture, each as high as the first image on it; an image goes on the
// first shelf it fits without wasting half of its height, or on a new one below the last.
bool TGlyphAtlas::Place(int width, int height, int* x, int* y) {
  for (TShelf& shelf : mShelves) {
    // A shelf 20 high takes images 10 to 20 high, as long as the width left is enough.
    if (height > shelf.height || 2 * height < shelf.height || shelf.used + width > kSide) continue;
    *x = shelf.used;
    *y = shelf.top;
    shelf.used += width;
    return true;
  }
  const int top = mShelves.empty() ? 0 : mShelves.back().top + mShelves.back().height;
  // Only the height needs checking: Add lets through widths up to 128, and a new shelf has 512.
  if (top + height > kSide) return false;
  mShelves.push_back({top, height, width});
  *x = 0;
  *y = top;
  return true;
}

void TGlyphAtlas::Empty() {
  mShelves.clear();
  // Waiting images lose their places too; if kept, Draw would write them over images placed there
  // since.
  mWaiting.clear();
  mWaitingPixels.clear();
  ++mGeneration;
}
