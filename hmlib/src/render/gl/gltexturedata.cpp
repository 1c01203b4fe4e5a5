/*
 * Holds a texture's pixels either in an OpenGL texture or, for a memory surface, in a main-memory
 * array, and moves them between the two, the frame buffer and other surfaces. MakeSurface settles
 * the kind and size, and the other methods branch on it. Lock on an OpenGL texture reads it into
 * an array that Unlock uploads whole; Clear, FillRect and WritePixels change that array along with
 * the texture in the meantime. Quads gathered by the display handler are flushed before a
 * texture's pixels change, and binding goes through its state cache.
 */
#include "render/gl/gltexturedata.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/debug.h"
#include "core/runcharge.h"
#include "render/displayhost.h"
#include "render/gl/glapi.h"
#include "render/gl/gldisplayhandler.h"
#include "render/imageload.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "render/vertexset.h"

namespace {

// Unpack settings that pick a rectangle out of a larger pixel array, reset when they go.
class TUnpackRect {
 public:
  // The destructor restores OpenGL's defaults, not the earlier values, so two of these must not
  // overlap. Uploads of tightly packed pixels rely on those defaults.
  TUnpackRect(unsigned rowLength, int skipPixels, int skipRows) {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(rowLength));
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
  }
  ~TUnpackRect() {
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  }
};

// Quads gathered with a texture must be drawn before its pixels change, and before anything else is drawn
// to the frame buffer.
void FlushDrawing() {
  // Without a handler there is no batch that could hold quads.
  if (TGLDisplayHandler* display = TGLDisplayHandler::GetInstance()) display->Flush();
}

// Filtering and wrapping are never changed after the texture object is made. Mipmap levels follow every
// change of level 0, whatever its size.
void SetSampling(bool mipmap) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Must be set before level 0 is first uploaded, since it is the upload that makes OpenGL build
  // the smaller levels.
  glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, mipmap ? GL_TRUE : GL_FALSE);
}

// Rows top to bottom − 1 and columns left to right − 1 of pixels, pitch pixels a row, become colour.
void FillArea(TColor32* pixels, unsigned pitch, const TRect& area, TColor32 color) {
  // The area must already be clipped to the array; nothing is checked here.
  for (int y = area.top; y < area.bottom; ++y)
    std::fill_n(pixels + size_t(y) * pitch + area.left, area.Width(), color);
}

}  // namespace

TGLTextureData* TGLTextureData::Of(const std::shared_ptr<TTexture>& texture) {
  return texture ? static_cast<TGLTextureData*>(texture->GetData()) : nullptr;
}

TGLTextureData::~TGLTextureData() {
  if (!IsMemorySurface() && mTextureId != kNoTexture) DeleteTexture();
}

TGLTextureData::TFootprint TGLTextureData::GetFootprint() const {
  const size_t surfaceBytes = size_t(mSurfaceWidth) * mSurfaceHeight * sizeof(TColor32);
  TFootprint footprint;
  // Each mipmap level has a quarter of the pixels of the one before, which adds a third in all:
  // 256x256 pixels take 262144 bytes, or 349524 with mipmaps.
  if (mTextureId != kNoTexture)
    footprint.textureBytes = HasFlag(kMipmap) ? surfaceBytes / 3 * 4 : surfaceBytes;
  if (mLocked || mMemoryPixels) footprint.memoryBytes = surfaceBytes;
  return footprint;
}

// A bind made behind the cache's back would leave it with a stale name and make it skip a later
// bind that is needed. Only when there is no handler, and so no cache, does the call go straight
// to OpenGL.
void TGLTextureData::Bind() const {
  if (TGLDisplayHandler* display = TGLDisplayHandler::GetInstance())
    display->GetStateCache().BindTexture(mTextureId);
  else
    glBindTexture(GL_TEXTURE_2D, mTextureId);
}

void TGLTextureData::DeleteTexture() {
  if (TGLDisplayHandler* display = TGLDisplayHandler::GetInstance()) {
    // Gathered quads may still use this texture, so they are drawn while it exists.
    display->Flush();
    display->GetStateCache().ForgetTexture(mTextureId);
  }
  GLuint id = mTextureId;
  glDeleteTextures(1, &id);
  // The driver frees a deleted texture's memory at its next flush: a script that loads and drops
  // pictures in one run would otherwise hold them all until the frame.
  glFlush();
  mTextureId = kNoTexture;
}

bool TGLTextureData::CreateSurface(unsigned width, unsigned height) {
  return MakeSurface(width, height, nullptr, 0);
}

bool TGLTextureData::CreateFilledSurface(unsigned width, unsigned height, unsigned pitch,
                                         const TColor32* pixels) {
  return MakeSurface(width, height, pixels, pitch);
}

bool TGLTextureData::MakeSurface(unsigned width, unsigned height, const TColor32* pixels, unsigned pitch) {
  TGLDisplayHandler* display = TRenderer::GetInstance()->GetDisplayHandler();
  unsigned displayWidth;
  display->GetDisplay(&displayWidth, nullptr, nullptr);
  // A kSimple picture wider than the display stays in main memory, where neither a drawing context
  // nor OpenGL's size limit matters.
  if (HasFlag(kSimple) && width > displayWidth) SetFlag(kMemorySurface);
  if (width > unsigned(kMaxImageSide) || height > unsigned(kMaxImageSide)) {
    WriteDbg("Texture surface of %ux%u pixels refused: larger than %d a side", width, height, kMaxImageSide);
    return false;
  }

  mWidth = width;
  mHeight = height;
  if (HasFlag(kMemorySurface)) {
    mSurfaceWidth = width;
    mSurfaceHeight = height;
    mOffsetX = mOffsetY = 0;
    // Pixels kept in main memory, besides those of the picture decoded into them.
    TRunCharge::Add(int64_t(width) * height * TRunCharge::kMemoryPixel);
    // The trailing parentheses value-initialise the pixels, so a surface made without a picture
    // has defined content.
    mMemoryPixels.reset(new TColor32[size_t(width) * height]());
    if (pixels) FillSurface(pitch, height, pixels);
    return true;
  }

  // Checked only after the memory branch, because everything from here on calls OpenGL.
  if (!TDisplayHost::HasDrawingContext()) return false;

  if (display->IsSquareOnly()) {
    const unsigned side = unsigned(hmImagePitch(int(width), int(height)));
    mSurfaceWidth = mSurfaceHeight = side;
  } else {
    // A side of zero becomes 1, since Draw divides by the surface's sides to get texture
    // coordinates.
    mSurfaceWidth = std::max(width, 1u);
    mSurfaceHeight = std::max(height, 1u);
  }
  // Half the spare room on each axis: 100x60 on a 128x128 surface gives 14 and 34.
  mOffsetX = int((mSurfaceWidth - width) / 2);
  mOffsetY = int((mSurfaceHeight - height) / 2);
  GLint maxSide = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
  if (GLint(std::max(mSurfaceWidth, mSurfaceHeight)) > maxSide) {
    WriteDbg("Texture surface of %ux%u pixels refused: OpenGL allows %d a side", mSurfaceWidth,
             mSurfaceHeight, int(maxSide));
    return false;
  }

  if (HasFlag(kMipmap)) TRunCharge::Add(int64_t(mSurfaceWidth) * mSurfaceHeight * TRunCharge::kMipmapPixel);
  GLuint id;
  glGenTextures(1, &id);
  mTextureId = id;
  Bind();
  SetSampling(HasFlag(kMipmap));
  // Drops errors raised by earlier calls, so that the check after the upload reports only its own.
  // The limit ends the loop even if glGetError keeps returning an error.
  for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
  }
  // Pixels that make up the whole surface go up at once; a surface left larger by them is cleared first.
  const bool whole = pixels && mSurfaceWidth == width && mSurfaceHeight == height;
  if (whole) {
    TUnpackRect unpack(pitch, 0, 0);
    Upload(pixels);
  } else {
    // Clear also allocates level 0, which the glTexSubImage2D in FillSurface needs to exist.
    Clear();
  }
  if (GLenum error = glGetError(); error != GL_NO_ERROR) {
    WriteDbg("Texture surface of %ux%u pixels refused by OpenGL: error 0x%x", mSurfaceWidth, mSurfaceHeight,
             unsigned(error));
    return false;
  }
  if (pixels && !whole) FillSurface(pitch, height, pixels);
  return true;
}

// The width is also the row length of the source, which is why MakeSurface passes its pitch here.
// With a width of 128 and an image 100 wide, 100 pixels of each row are copied and the source
// still advances by 128.
bool TGLTextureData::FillSurface(unsigned width, unsigned height, const TColor32* pixels) {
  if (IsMemorySurface()) {
    const unsigned rows = std::min(mHeight, height), columns = std::min(mWidth, width);
    for (unsigned y = 0; y < rows; ++y)
      std::memcpy(&mMemoryPixels[size_t(y) * mSurfaceWidth], pixels + size_t(y) * width,
                  columns * sizeof(TColor32));
    return true;
  }
  if (mTextureId == kNoTexture) return false;
  // Only the image goes up: the rest of a larger surface keeps the cleared value.
  FlushDrawing();
  Bind();
  TUnpackRect unpack(width, 0, 0);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(std::min(width, mWidth)),
                  GLsizei(std::min(height, mHeight)), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
  return true;
}

void TGLTextureData::Clear() {
  const size_t count = size_t(mSurfaceWidth) * mSurfaceHeight;
  if (IsMemorySurface()) {
    std::fill_n(mMemoryPixels.get(), count, TColor32());
    return;
  }
  if (mTextureId == kNoTexture) return;
  // Otherwise Unlock would bring the old pixels back.
  if (mLocked) std::fill_n(mLocked.get(), count, TColor32());
  Upload(std::unique_ptr<TColor32[]>(new TColor32[count]()).get());
}

// glGetTexImage cannot read a part, so the result covers the whole surface, spare area included,
// with mSurfaceWidth pixels a row.
std::unique_ptr<TColor32[]> TGLTextureData::ReadBack() {
  FlushDrawing();
  std::unique_ptr<TColor32[]> pixels(new TColor32[size_t(mSurfaceWidth) * mSurfaceHeight]);
  Bind();
  glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.get());
  return pixels;
}

void TGLTextureData::Upload(const TColor32* pixels) {
  FlushDrawing();
  Bind();
  // This format and type read each pixel as a 32-bit word with alpha in the highest byte, then
  // red, green and blue, on machines of either byte order.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(mSurfaceWidth), GLsizei(mSurfaceHeight), 0, GL_BGRA,
               GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
}

// Locks are not counted: on an OpenGL texture the first Unlock uploads and frees the array, and
// every pointer handed out since the first Lock ends with it.
bool TGLTextureData::Lock(TColor32** pixels, unsigned* pitch) {
  if (!pixels || !pitch) return false;
  if (IsMemorySurface()) {
    *pixels = mMemoryPixels.get();
  } else {
    if (mTextureId == kNoTexture) return false;
    // A second lock reads the texture again into the pixels the first one handed out.
    std::unique_ptr<TColor32[]> read = ReadBack();
    // Copying into the existing array, rather than replacing it, keeps the earlier pointer valid.
    if (mLocked)
      std::copy_n(read.get(), size_t(mSurfaceWidth) * mSurfaceHeight, mLocked.get());
    else
      mLocked = std::move(read);
    *pixels = mLocked.get();
  }
  *pitch = mSurfaceWidth;
  return true;
}

void TGLTextureData::Unlock() {
  TColor32* pixels = IsMemorySurface() ? mMemoryPixels.get() : mLocked.get();
  if (!pixels) return;
  // Without kHasAlpha the image must stay opaque, whatever alpha the writer left. Only the image's
  // own rows and columns are touched, not the spare area.
  if (!HasFlag(kHasAlpha)) {
    for (unsigned y = 0; y < mHeight; ++y) {
      TColor32* row = pixels + size_t(y) * mSurfaceWidth;
      for (unsigned x = 0; x < mWidth; ++x) row[x].SetAlpha(255);
    }
  }
  // Memory pixels were edited in place, so there is nothing to upload.
  if (IsMemorySurface()) return;
  Upload(pixels);
  mLocked.reset();
}

void TGLTextureData::WritePixels(int x, int y, unsigned width, unsigned height, const TColor32* pixels,
                                 unsigned pitch) {
  const TRect source(0, 0, int32_t(width), int32_t(height));
  // While a lock is open its array gets the pixels too, or Unlock would overwrite them with what
  // it read earlier.
  if (TColor32* copy = IsMemorySurface() ? mMemoryPixels.get() : mLocked.get()) {
    TRect placed;
    placed.Intersect(TRect(x, y, x + source.Width(), y + source.Height()),
                     TRect(0, 0, int32_t(mWidth), int32_t(mHeight)));
    // Source positions count from x and y, so a part cut off on the left or top is skipped: with x
    // = -3 the copy starts at source column 3.
    for (int row = placed.top; row < placed.bottom; ++row)
      std::copy_n(pixels + size_t(row - y) * pitch + (placed.left - x), placed.Width(),
                  copy + size_t(row) * mSurfaceWidth + placed.left);
  }
  if (IsMemorySurface() || mTextureId == kNoTexture) return;
  FlushDrawing();
  UploadRect(pixels, pitch, x, y, source);
}

void TGLTextureData::ProcessColor() {
  // The conversion runs once; later calls return here.
  if (mColorKeyed) return;
  mColorKeyed = true;
  // Must come before Unlock, which would otherwise set the alpha of the cleared pixels back to
  // 255.
  SetFlag(kHasAlpha);
  TColor32* pixels;
  unsigned pitch;
  if (!Lock(&pixels, &pitch)) return;
  const TColor32 magenta(255, 0, 255, 0);
  const size_t count = size_t(mSurfaceWidth) * mSurfaceHeight;
  for (size_t i = 0; i < count; ++i) {
    TColor32& pixel = pixels[i];
    // The mask drops the pixel's alpha, and magenta is built with alpha 0, so magenta matches at
    // any alpha: 0x80FF00FF becomes 0x00FF00FF. Every other pixel is made opaque.
    if ((pixel.Word() & 0x00FFFFFFu) == magenta.Word())
      pixel = TColor32();
    else
      pixel.SetAlpha(255);
  }
  Unlock();
}

void TGLTextureData::FillRect(int left, int top, int right, int bottom, const TColor& color) {
  TColor opaque = color;
  if (!HasFlag(kHasAlpha)) opaque.alpha = 1;
  const TColor32 fill(opaque);
  TRect area;
  // Clipped to the surface rather than the image, so a fill can reach the spare area.
  area.Intersect(TRect(left, top, right, bottom),
                 TRect(0, 0, int32_t(mSurfaceWidth), int32_t(mSurfaceHeight)));
  if (area.IsEmpty()) return;
  if (IsMemorySurface()) {
    FillArea(mMemoryPixels.get(), mSurfaceWidth, area, fill);
    return;
  }
  if (mTextureId == kNoTexture) return;
  // A lock in progress sees the fill, and does not undo it when it ends.
  if (mLocked) FillArea(mLocked.get(), mSurfaceWidth, area, fill);
  FlushDrawing();
  // The upload takes its pixels from memory, so a block of the clipped size is filled first; its
  // rows are tightly packed, as the default unpack settings expect.
  const std::vector<TColor32> block(size_t(area.Width()) * size_t(area.Height()), fill);
  Bind();
  glTexSubImage2D(GL_TEXTURE_2D, 0, area.left, area.top, area.Width(), area.Height(), GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, block.data());
}

// Takes one of four routes, by whether the source is a memory surface and whether the pixels go to
// the frame buffer (null destination) or to another texture. A null source rectangle means the
// whole image.
void TGLTextureData::CopyPixels(int x, int y, const TRect* source,
                                const std::shared_ptr<TTexture>& destination) {
  const TRect r = source ? *source : TRect(0, 0, int32_t(mWidth), int32_t(mHeight));
  TGLDisplayHandler* display = TRenderer::GetInstance()->GetDisplayHandler();
  display->Flush();
  if (destination)
    glDisable(GL_SCISSOR_TEST);
  else
    glEnable(GL_SCISSOR_TEST);
  const TRenderer::EBlendMode savedBlendMode = display->GetBlendMode();
  // SetBlendMode only records the mode for later draws. DrawSFB writes pixels without the
  // handler's draw path, so ApplyBlendMode has to hand it to OpenGL here.
  display->SetBlendMode(TRenderer::kBlendOpaque);
  display->ApplyBlendMode();

  TGLTextureData* target = Of(destination);
  if (!target) {
    if (IsMemorySurface())
      DrawSFB(x, y, r);
    else
      Draw(x, y, r);
  } else if (!target->IsMemorySurface()) {
    if (IsMemorySurface())
      DrawSV(x, y, r, *target);
    else
      DrawVV(x, y, r, *target);
  }

  display->SetBlendMode(savedBlendMode);
  glEnable(GL_SCISSOR_TEST);
}

void TGLTextureData::Draw(int x, int y, const TRect& source) {
  TGLDisplayHandler* display = TRenderer::GetInstance()->GetDisplayHandler();
  TRenderer* renderer = TRenderer::GetInstance();
  const bool was2d = renderer->In2d();
  // The copy may be asked for outside 2D drawing, so 2D is opened just for it. The blend mode is
  // set again afterwards, so that the caller's choice holds whatever Begin2d selects.
  if (!was2d) {
    const TRenderer::EBlendMode blendMode = display->GetBlendMode();
    display->Begin2d();
    display->SetBlendMode(blendMode);
  }
  unsigned displayWidth, displayHeight;
  display->GetDisplay(&displayWidth, &displayHeight, nullptr);

  const float w = float(source.Width()), h = float(source.Height());
  TVec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  const float sw = float(mSurfaceWidth), sh = float(mSurfaceHeight);
  // Texture coordinates are fractions of the surface, not of the image: a right edge at 100 on a
  // surface 128 wide gives 0.78125.
  const TVec2 texCorners[2] = {{source.left / sw, source.top / sh}, {source.right / sw, source.bottom / sh}};
  TTransformedLitVert vertices[4];
  CreateVertsFromRect(TVec2(float(x), float(y)), vertices, corners, texCorners, TMat3(), 1.0f,
                      TColor(1, 1, 1, 1));

  // With viewport and clip covering the whole display, x and y count from its top-left corner
  // whatever the caller had set; both are popped at the end.
  display->PushViewport(0, 0, int(displayWidth), int(displayHeight));
  renderer->PushClippingRectangle(TURect(0, 0, displayWidth, displayHeight));
  TGLTextureData* selected = display->GetTextureData();
  display->SetTextureData(this);
  TVertexSet set(vertices, 4);
  display->DrawVertices(TRenderer::kTriangleFan, set);
  // The quad may still be waiting in the batch. SetTextureData flushes before it switches to
  // another surface, so the quad is drawn with this one.
  display->SetTextureData(selected);
  renderer->PopClippingRectangle();
  if (!was2d) display->End2d();
  display->PopViewport();
}

void TGLTextureData::DrawSFB(int x, int y, const TRect& source) {
  unsigned displayHeight;
  TGLDisplayHandler* display = TRenderer::GetInstance()->GetDisplayHandler();
  display->GetDisplay(nullptr, &displayHeight, nullptr);
  // Texturing would also apply to the fragments glDrawPixels makes.
  display->GetStateCache().SetTexturing(false);
  TUnpackRect unpack(mSurfaceWidth, source.left, source.top);
  // Rows go downwards from window row y, so the image stays upright.
  glWindowPos2i(x, int(displayHeight) - y);
  // With a display 600 high and y = 20 the raster position is 580, and the first row lands on
  // OpenGL row 579, which is window row 20.
  glPixelZoom(1, -1);
  glDrawPixels(source.Width(), source.Height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, mMemoryPixels.get());
  glPixelZoom(1, 1);
}

// CopyPixels has already flushed, so no gathered quad still needs the destination's old pixels.
void TGLTextureData::DrawSV(int x, int y, const TRect& source, TGLTextureData& destination) {
  destination.UploadRect(mMemoryPixels.get(), mSurfaceWidth, x, y, source);
}

// Goes through main memory: the whole source surface is read, then only the rectangle is uploaded.
// As the read finishes first, source and destination may be the same texture.
void TGLTextureData::DrawVV(int x, int y, const TRect& source, TGLTextureData& destination) {
  destination.UploadRect(ReadBack().get(), mSurfaceWidth, x, y, source);
}

// Gathered quads must be flushed beforehand. Only the destination side is clipped, so the source
// rectangle has to lie within the pixel array.
void TGLTextureData::UploadRect(const TColor32* pixels, unsigned pitch, int x, int y, const TRect& source) {
  TRect placed;
  placed.Intersect(TRect(x, y, x + source.Width(), y + source.Height()),
                   TRect(0, 0, int32_t(mWidth), int32_t(mHeight)));
  if (placed.IsEmpty()) return;
  Bind();
  // What clipping removed on the left and top is skipped in the source as well: x = -8 with
  // source.left 10 places column 18 at texture column 0.
  TUnpackRect unpack(pitch, placed.left - x + source.left, placed.top - y + source.top);
  glTexSubImage2D(GL_TEXTURE_2D, 0, placed.left, placed.top, placed.Width(), placed.Height(), GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
}
