/*
 * Ties shared image assets to their pixel surfaces and draws them as textured quads. The loading
 * factories build a cache key and a set of surface flags and hand both to LoadCached, which
 * returns the live texture of that key or registers a new one and loads it. Drawing turns a draw
 * spec into four vertices for the renderer and needs 2D drawing to be open, whereas copying is
 * refused while a frame or render target is open. Size, lock and pixel-writing calls go to the
 * surface object that the texture owns.
 */
#include "render/texture.h"

#include <algorithm>
#include <cinttypes>
#include <utility>

#include "render/drawspec.h"
#include "render/gl/gldisplayhandler.h"
#include "render/renderer.h"
#include "render/texturedata.h"
#include "render/vertexset.h"

// The surface comes from the display handler, so making a texture also makes the renderer if there
// is none yet.
TTexture::TTexture() : mData(TRenderer::GetInstance()->GetDisplayHandler()->NewTextureData()) {}

TTexture::~TTexture() {
  // Only unnamed textures are registered under a name made from the address, which a later texture at the
  // same address must not meet.
  if (mData->mFileName.empty()) {
    if (TAssetManager* assets = TAssetManager::GetInstance()) assets->RemoveAsset(GeneratedName());
  }
}

str TTexture::GeneratedName() const {
  return str::getFormatted("%" PRIxPTR ":tex:r", reinterpret_cast<uintptr_t>(this));
}

std::shared_ptr<TTexture> TTexture::InternalNew(str handle) {
  // std::make_shared cannot reach the protected constructor, hence the plain new.
  std::shared_ptr<TTexture> texture(new TTexture);
  if (handle.empty()) handle = texture->GeneratedName();
  // Without an asset manager the texture is still returned, just not registered.
  if (TAssetManager* assets = TAssetManager::GetInstance()) assets->AddAsset(handle, texture);
  return texture;
}

std::shared_ptr<TTexture> TTexture::InternalGet(const str& handle) {
  TAssetManager* assets = TAssetManager::GetInstance();
  return assets ? assets->GetAssetAs<TTexture>(handle) : nullptr;
}

// A texture found under the key is returned as it stands; dataFlags and the names matter only when
// it has to be loaded.
std::shared_ptr<TTexture> TTexture::LoadCached(const str& handle, unsigned dataFlags, const str& name,
                                               const char* alphaName) {
  if (std::shared_ptr<TTexture> found = InternalGet(handle)) return found;
  std::shared_ptr<TTexture> texture = InternalNew(handle);
  // The flags go in before the load, because LoadFile reads them to decide on alpha detection and
  // the kind of surface.
  texture->mData->SetFlag(dataFlags);
  // A failed load drops the only holder: the next request tries afresh.
  if (!texture->mData->LoadFile(name.c_str(), alphaName)) return nullptr;
  return texture;
}

std::shared_ptr<TTexture> TTexture::Get(const str& name, unsigned flags) {
  const bool alpha = flags & kGetAlpha;
  const bool mipmap = flags & kGetMipmap;
  // kGetAlpha wins over kGetNoAlpha when both are given. Flags of 3 (mipmap and alpha) become 8 +
  // 2 = 10; flags of 0 become 4, which leaves alpha to detection.
  unsigned dataFlags = mipmap ? unsigned(TTextureData::kMipmap) : 0u;
  if (alpha)
    dataFlags |= TTextureData::kHasAlpha;
  else if (!(flags & kGetNoAlpha))
    dataFlags |= TTextureData::kDetectAlpha;
  return LoadCached(TTextureData::TextureHandle(name, alpha, mipmap, false), dataFlags, name, nullptr);
}

std::shared_ptr<TTexture> TTexture::GetMerged(const str& name, const str& alphaName, unsigned flags) {
  const bool mipmap = flags & kGetMipmap;
  // Alpha is set outright and detection left off, so a first image without alpha of its own cannot
  // clear the flag.
  const unsigned dataFlags = TTextureData::kHasAlpha | (mipmap ? unsigned(TTextureData::kMipmap) : 0u);
  return LoadCached(TTextureData::TextureHandle(name, alphaName, mipmap, false), dataFlags, name,
                    alphaName.c_str());
}

std::shared_ptr<TTexture> TTexture::GetSimple(const str& name) {
  // The simple flag is part of the key, so a drawable texture of the same file is a separate
  // asset.
  return LoadCached(TTextureData::TextureHandle(name, false, false, true),
                    TTextureData::kSimple | TTextureData::kDetectAlpha, name, nullptr);
}

std::shared_ptr<TTexture> TTexture::Create(unsigned width, unsigned height, bool alpha) {
  std::shared_ptr<TTexture> texture = InternalNew(str());
  if (alpha) texture->mData->SetFlag(TTextureData::kHasAlpha);
  if (!texture->mData->CreateSurface(width, height)) return nullptr;
  return texture;
}

void TTexture::Release() {
  mData->Release();
}

void TTexture::Restore() {
  mData->Restore();
}

// Outside 2D drawing this does nothing and reports nothing.
void TTexture::DrawSprite(float x, float y, float alpha, float scale, float rotation, unsigned flags) {
  if (!TRenderer::GetInstance()->In2d()) return;
  TDrawSpec spec(TVec2(x, y), alpha, scale, flags);
  spec.mMatrix.Rotate(rotation);
  DrawSprite(spec);
}

void TTexture::DrawSprite(const TDrawSpec& spec) {
  TRenderer* renderer = TRenderer::GetInstance();
  if (!renderer->In2d() || IsSimple()) return;
  const TRect source = spec.mFlags & TDrawSpec::kUseSourceRect
                           ? spec.mSourceRect
                           : TRect(0, 0, int32_t(mData->mWidth), int32_t(mData->mHeight));
  const float w = float(source.Width()), h = float(source.Height());
  // Corners are placed around the origin, the point the matrix turns and scales about. A 64 × 32
  // source without kUseCentre starts at (-32, -16) and ends at (32, 16); with it, the given centre
  // lies on the origin instead.
  const TVec2 corner = spec.mFlags & TDrawSpec::kUseCentre
                           ? -spec.mCentre
                           : TVec2((source.left - source.right) * 0.5f, (source.top - source.bottom) * 0.5f);
  TVec2 points[4] = {corner, corner + TVec2(w, 0), corner + TVec2(w, h), corner + TVec2(0, h)};
  // Only the positions trade places; texture corners stay tied to their index. The quad covers the
  // same area, but its top row of texels now lands at the bottom.
  if (spec.mFlags & TDrawSpec::kMirrorVertical) {
    std::swap(points[0].y, points[2].y);
    std::swap(points[1].y, points[3].y);
  }
  if (spec.mFlags & TDrawSpec::kMirrorHorizontal) {
    std::swap(points[0].x, points[1].x);
    std::swap(points[2].x, points[3].x);
  }
  const float sw = float(mData->mSurfaceWidth), sh = float(mData->mSurfaceHeight);
  const TVec2 texCorners[2] = {{source.left / sw, source.top / sh}, {source.right / sw, source.bottom / sh}};
  TTransformedLitVert vertices[4];
  CreateVertsFromRect(TVec2(), vertices, points, texCorners, spec.mMatrix, spec.mAlpha, spec.mColor);

  // Sprites drawn one after another from one texture make no shared pointer.
  if (renderer->GetTexture() != this)
    renderer->SetTexture(std::static_pointer_cast<TTexture>(shared_from_this()));
  // A mode set here is not put back afterwards, so later draws that inherit get it too.
  if (spec.mBlendMode != TDrawSpec::kInheritBlendMode)
    renderer->SetBlendMode(TRenderer::EBlendMode(spec.mBlendMode));
  TVertexSet set(vertices, 4);
  // The points run around the quad, so the fan makes the triangles 0-1-2 and 0-2-3.
  renderer->DrawVertices(TRenderer::kTriangleFan, set);
}

void TTexture::CopyPixels(int x, int y, const TRect* source, const std::shared_ptr<TTexture>& destination) {
  if (TRenderer::GetInstance()->InDraw()) return;
  if (!source) {
    mData->CopyPixels(x, y, nullptr, destination);
    return;
  }
  // Signed, so that a rectangle left of or above the image copies nothing. What is cut off at the left
  // and top moves the copy point with it, so every pixel keeps its place.
  const TRect clipped(std::max(source->left, 0), std::max(source->top, 0),
                      std::min(source->right, int32_t(mData->mWidth)),
                      std::min(source->bottom, int32_t(mData->mHeight)));
  // With x = 100 and a source from -10 to 20, the part kept is 0 to 20 and it is copied to 100 + 0
  // + 10 = 110.
  if (!clipped.IsEmpty())
    mData->CopyPixels(x + clipped.left - source->left, y + clipped.top - source->top, &clipped, destination);
}

unsigned TTexture::GetWidth() const {
  return mData->mWidth;
}

unsigned TTexture::GetHeight() const {
  return mData->mHeight;
}

std::pair<unsigned, unsigned> TTexture::GetInternalSize() const {
  return {mData->mSurfaceWidth, mData->mSurfaceHeight};
}

bool TTexture::Lock(TColor32** pixels, unsigned* pitch) {
  return mData->Lock(pixels, pitch);
}

void TTexture::Unlock() {
  mData->Unlock();
}

void TTexture::WritePixels(int x, int y, unsigned width, unsigned height, const TColor32* pixels,
                           unsigned pitch) {
  mData->WritePixels(x, y, width, height, pixels, pitch);
}

bool TTexture::IsSimple() const {
  return mData->HasFlag(TTextureData::kSimple);
}

bool TTexture::HasAlpha() const {
  return mData->HasFlag(TTextureData::kHasAlpha);
}

// The dot is there even without an alpha image: "hero.png" alone gives "hero.png.".
str TTexture::GetName() const {
  return mData->mFileName + "." + mData->mAlphaFileName;
}
