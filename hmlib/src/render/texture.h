#pragma once

#include <memory>
#include <utility>

#include "core/asset.h"
#include "core/color.h"
#include "core/rect.h"
#include "core/str.h"

struct TDrawSpec;
class TTextureData;

// The engine's image asset: an image in video memory (or, for "slow" images, in main memory) over a
// texture surface. Textures are shared: the factories register each one with the asset manager under its
// texture handle and find it there again while somebody holds it. Loaders return an empty pointer on
// failure.
class TTexture : public TAsset {
  HM_CLASS(TTexture, TAsset)

 public:
  // Flags of Get. Without kGetAlpha or kGetNoAlpha a PNG's own alpha channel decides.
  enum : unsigned { kGetMipmap = 1, kGetAlpha = 2, kGetNoAlpha = 4 };

  // An image file by name; see TTextureData::LoadFile for the options a name may carry. kGetNoAlpha is
  // not part of the cache key: the first request's choice wins.
  static std::shared_ptr<TTexture> Get(const str& name, unsigned flags = 0);
  // An image whose alpha is the red channel of a second image; only kGetMipmap is read.
  static std::shared_ptr<TTexture> GetMerged(const str& name, const str& alphaName, unsigned flags = 0);
  // A simple texture: never drawn as a quad, only copied from.
  static std::shared_ptr<TTexture> GetSimple(const str& name);
  // A blank texture of that size, registered under a name made from its address.
  static std::shared_ptr<TTexture> Create(unsigned width, unsigned height, bool alpha);

  ~TTexture() override;
  TTexture(const TTexture&) = delete;
  TTexture& operator=(const TTexture&) = delete;

  void Release() override;
  void Restore() override;

  // Draws the image centred on (x, y), scaled, then rotated (radians), inside 2D drawing.
  virtual void DrawSprite(float x, float y, float alpha, float scale, float rotation, unsigned flags);
  virtual void DrawSprite(const TDrawSpec& spec);
  // Copies the source rectangle (null: the whole image) with its top-left corner at (x, y) of the
  // destination, or of the screen when it is empty; only the part on the image is copied. Only outside
  // frames.
  virtual void CopyPixels(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& destination);
  // The image size, not the surface size.
  virtual unsigned GetWidth() const;
  virtual unsigned GetHeight() const;

  // The surface size, which texture coordinates span: the image with the borders a power-of-two surface
  // adds, if any.
  std::pair<unsigned, unsigned> GetInternalSize() const;
  bool Lock(TColor32** pixels, unsigned* pitch);
  // Stores the changed pixels in the surface.
  void Unlock();
  // Stores a rectangle of pixels (pitch pixels a row) at (x, y) of the image; also inside a frame.
  void WritePixels(int x, int y, unsigned width, unsigned height, const TColor32* pixels, unsigned pitch);
  bool IsSimple() const;
  bool HasAlpha() const;
  // The file name, ".", then the alpha image's name.
  str GetName() const;

  TTextureData* GetData() const { return mData.get(); }

 protected:
  TTexture();
  // A new texture registered under the handle (an empty one: a name made from its address).
  static std::shared_ptr<TTexture> InternalNew(str handle);
  // The live texture of the handle, or empty.
  static std::shared_ptr<TTexture> InternalGet(const str& handle);

 private:
  static std::shared_ptr<TTexture> LoadCached(const str& handle, unsigned dataFlags, const str& name,
                                              const char* alphaName);
  str GeneratedName() const;

  std::unique_ptr<TTextureData> mData;
};
