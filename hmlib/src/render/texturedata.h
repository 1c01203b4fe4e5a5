#pragma once

#include <cstdint>
#include <memory>

#include "core/color.h"
#include "core/rect.h"
#include "core/str.h"

class TTexture;

// The pixel surface behind a texture: its names, sizes and flags, and the loading of image files into
// it. The surface itself belongs to the one implementation, the OpenGL surface.
class TTextureData {
 public:
  // Bits of mFlags.
  enum : unsigned {
    kHasAlpha = 2,       // the surface keeps an alpha channel
    kDetectAlpha = 4,    // a decoded PNG decides kHasAlpha
    kMipmap = 8,         // the surface is built with mipmaps
    kSimple = 16,        // never drawn as a quad nor selected; only a source of CopyPixels
    kMemorySurface = 32  // the pixels live in main memory only, free of the 1024-pixel limit
  };

  virtual ~TTextureData() = default;

  // Give up and re-create what the surface holds outside main memory.
  virtual void Release() {}
  virtual void Restore() {}
  // Copies width × height pixels (row pitch width) into the surface made by CreateSurface.
  virtual bool FillSurface(unsigned width, unsigned height, const TColor32* pixels) = 0;
  // Allocates the surface for an image of that size and sets the surface size.
  virtual bool CreateSurface(unsigned width, unsigned height) = 0;
  // CreateSurface, then FillSurface with the image's pixels (pitch pixels a row), which a surface may do
  // in one step: loading a picture no longer clears its surface only to fill it.
  virtual bool CreateFilledSurface(unsigned width, unsigned height, unsigned pitch, const TColor32* pixels) {
    if (!CreateSurface(width, height)) return false;
    FillSurface(pitch, height, pixels);
    return true;
  }
  // Copies the source rectangle (null: the whole image) to (x, y) of the destination's image, or of the
  // screen when the destination is empty.
  virtual void CopyPixels(int x, int y, const TRect* source,
                          const std::shared_ptr<TTexture>& destination) = 0;
  // Every pixel of the surface becomes transparent black.
  virtual void Clear() = 0;
  // The surface's pixels, pitch pixels a row, for reading and writing until Unlock.
  virtual bool Lock(TColor32** pixels, unsigned* pitch) = 0;
  // Stores the pixels changed since Lock; without kHasAlpha the image turns opaque.
  virtual void Unlock() = 0;
  // Stores width × height pixels (pitch pixels a row) at (x, y) of the image, cut to it, without reading
  // the rest back; also inside a frame.
  virtual void WritePixels(int x, int y, unsigned width, unsigned height, const TColor32* pixels,
                           unsigned pitch) = 0;

  // Loads an image file: name may carry "?" options ("slow", "simple", "alpha", "mipmap") and may leave
  // out the extension (".png" is tried, then ".jpg"). With an alpha-image name, that image's red channel
  // becomes the alpha. Surfaces over 1024 pixels a side need a memory surface.
  bool LoadFile(const char* name, const char* alphaName);

  // The key a texture is cached under.
  static str TextureHandle(const str& name, bool alpha, bool mipmap, bool simple);
  static str TextureHandle(const str& name, const str& alphaName, bool mipmap, bool simple);
  // Keeps a literal alpha-image name from choosing the flag form above.
  static str TextureHandle(const str& name, const char* alphaName, bool mipmap, bool simple) {
    return TextureHandle(name, str(alphaName), mipmap, simple);
  }

  bool HasFlag(unsigned flag) const { return (mFlags & flag) != 0; }
  void SetFlag(unsigned flag) { mFlags |= flag; }
  void ClearFlag(unsigned flag) { mFlags &= ~flag; }

  str mFileName;       // the name as loaded, options and any extension added by the search included
  str mAlphaFileName;  // the alpha image's name as loaded; empty when none
  unsigned mWidth = 0, mHeight = 0;                // the image
  unsigned mSurfaceWidth = 0, mSurfaceHeight = 0;  // the allocated surface
  int mOffsetX = 0, mOffsetY = 0;                  // (surface − image) / 2
  unsigned mFlags = 0;
};
