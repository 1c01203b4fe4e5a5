#pragma once

#include <memory>

#include "render/texturedata.h"

// The texture surface on OpenGL: the pixels in an OpenGL texture of the image's own size (of square
// power-of-two size on an OpenGL that demands it), read back into main memory only while a lock lasts;
// or, for a memory surface, only in main memory, from where they reach the frame buffer and other
// textures by pixel transfers. Every transfer uses blue, green, red, alpha words; pixel row 0 is the
// image's top row and texture row 0.
class TGLTextureData : public TTextureData {
 public:
  // The surface of a texture, or null for an empty pointer; every texture's surface is one of these.
  static TGLTextureData* Of(const std::shared_ptr<TTexture>& texture);

  TGLTextureData() = default;
  ~TGLTextureData() override;
  TGLTextureData(const TGLTextureData&) = delete;
  TGLTextureData& operator=(const TGLTextureData&) = delete;

  bool CreateSurface(unsigned width, unsigned height) override;
  bool FillSurface(unsigned width, unsigned height, const TColor32* pixels) override;
  bool CreateFilledSurface(unsigned width, unsigned height, unsigned pitch, const TColor32* pixels) override;
  void Clear() override;
  bool Lock(TColor32** pixels, unsigned* pitch) override;
  void Unlock() override;
  void WritePixels(int x, int y, unsigned width, unsigned height, const TColor32* pixels,
                   unsigned pitch) override;
  void CopyPixels(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& destination) override;

  // Fills a rectangle of the image, cut to the surface; without kHasAlpha the colour is opaque.
  void FillRect(int left, int top, int right, int bottom, const TColor& color);
  // Once: magenta pixels become transparent black and all others opaque (the cursor image).
  void ProcessColor();

  // Bytes the surface takes: the OpenGL texture's pixels (mipmap levels included) and pixels kept in
  // main memory.
  struct TFootprint {
    size_t textureBytes = 0, memoryBytes = 0;
  };
  TFootprint GetFootprint() const;

  bool IsMemorySurface() const { return mMemoryPixels != nullptr; }
  // Binds the OpenGL texture.
  void Bind() const;

 private:
  static constexpr unsigned kNoTexture = ~0u;

  // CreateSurface, then FillSurface with the pixels when there are any.
  bool MakeSurface(unsigned width, unsigned height, const TColor32* pixels, unsigned pitch);

  // The source rectangle of this OpenGL surface with its top-left at (x, y) of the screen or of the
  // active render target, texel for texel.
  void Draw(int x, int y, const TRect& source);
  // The same from a memory surface, to the screen.
  void DrawSFB(int x, int y, const TRect& source);
  // Memory surface to an OpenGL texture, and OpenGL texture to OpenGL texture.
  void DrawSV(int x, int y, const TRect& source, TGLTextureData& destination);
  void DrawVV(int x, int y, const TRect& source, TGLTextureData& destination);
  // Writes the source rectangle of pixels (pitch pixels a row) into this surface's texture at (x, y), cut
  // to the image.
  void UploadRect(const TColor32* pixels, unsigned pitch, int x, int y, const TRect& source);
  // The whole texture, mSurfaceWidth pixels a row.
  std::unique_ptr<TColor32[]> ReadBack();
  void Upload(const TColor32* pixels);
  void DeleteTexture();

  unsigned mTextureId = kNoTexture;
  std::unique_ptr<TColor32[]> mLocked;        // the OpenGL texture's pixels while a lock lasts
  std::unique_ptr<TColor32[]> mMemoryPixels;  // the pixels of a memory surface
  bool mColorKeyed = false;
};
