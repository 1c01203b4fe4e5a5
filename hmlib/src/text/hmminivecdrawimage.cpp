// Drawing cached glyphs from their images in the glyph atlas: a glyph's spans become pixels once, and
// each coverage plane is one textured quad in the plane's colour from then on.
#include <algorithm>

#include "render/renderer.h"
#include "render/texture.h"
#include "text/hmminivecdraw.h"

namespace {

// Plane 2 takes the palette colours of glyphs that carry their own, which change within the glyph.
constexpr uint8_t kImagePlanes = 1 << 0 | 1 << 1 | 1 << 3;
// A transparent border around each plane's image, so that filtering never reaches a neighbour.
constexpr int kBorder = 1;

}  // namespace

bool THmMiniVecDraw::DrawImage(const TCachedGlyph& glyph, int y) {
  TGlyphImage& image = *glyph.image;
  if (mTarget || image.unfit) return false;
  // Textured quads give the lines' pixels only where each texel blends like the span it stands for.
  TRenderer* renderer = TRenderer::GetInstance();
  const TRenderer::EBlendMode blend = renderer->GetBlendMode();
  if ((blend != TRenderer::kBlendNormal && blend != TRenderer::kBlendAdditiveAlpha) ||
      renderer->InAlphaOnlyTarget())
    return false;
  if (!mAtlas.Placed(image) && !MakeImage(glyph)) return false;
  if (!mAtlas.Holds(image)) return false;  // it reaches the texture at the next frame
  ++mImageDrawn;
  Flush();
  renderer->SetTexture(mAtlas.Draw());
  const float side = float(TGlyphAtlas::kSide);
  const float x0 = float(mGlyphPixelX + mOriginX + image.left);
  const float y0 = float((y >> 2) + mOriginY + image.top);
  const float x1 = x0 + image.width, y1 = y0 + image.height;
  const float v0 = float(image.atlasY + kBorder) / side, v1 = v0 + image.height / side;
  float u0 = float(image.atlasX + kBorder) / side;
  for (int plane = 0; plane < kPlanes; ++plane) {
    if (!(image.planes & 1 << plane)) continue;
    const float u1 = u0 + image.width / side;
    TPreScaledTransformedLitVert corners[4];
    const float at[4][4] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
    for (int i = 0; i < 4; ++i) {
      corners[i].pos = TVec3(at[i][0], at[i][1], 0.1f);
      corners[i].diffuse = mPlaneColors[plane];
      corners[i].uv = TVec2(at[i][2], at[i][3]);
    }
    TVertexSet quad(corners, 4);
    renderer->DrawVertices(TRenderer::kTriangleFan, quad);
    u0 += float(image.width + 2 * kBorder) / side;
  }
  return true;
}

// The image: each plane's spans as white pixels whose alpha is the span's at full opacity (the quad's
// colour brings the opacity), the planes side by side in plane order.
bool THmMiniVecDraw::MakeImage(const TCachedGlyph& glyph) {
  TGlyphImage& image = *glyph.image;
  const TGlyphSpan* spans = glyph.spans;
  const TGlyphSpan* end = spans + glyph.count;
  uint8_t planes = 0;
  int left = 0, right = 0, top = 0, bottom = 0;
  for (const TGlyphSpan* s = spans; s != end; ++s) {
    if (s->startX >= s->endX) continue;
    if (!planes) {
      left = s->startX, right = s->endX, top = s->y, bottom = s->y + 1;
    } else {
      left = std::min<int>(left, s->startX), right = std::max<int>(right, s->endX);
      top = std::min<int>(top, s->y), bottom = std::max<int>(bottom, s->y + 1);
    }
    planes = uint8_t(planes | 1 << s->plane);
  }
  image.planes = planes;
  image.left = int16_t(left), image.top = int16_t(top);
  image.width = int16_t(right - left), image.height = int16_t(bottom - top);
  int cells = 0;
  for (int plane = 0; plane < kPlanes; ++plane) cells += planes >> plane & 1;
  const int cellWidth = image.width + 2 * kBorder;
  const int width = cells * cellWidth, height = image.height + 2 * kBorder;
  // A glyph that covers nothing has nothing to draw either way.
  if (!planes || (planes & ~kImagePlanes) || width > TGlyphAtlas::kMaxImage ||
      height > TGlyphAtlas::kMaxImage) {
    image.unfit = true;
    return false;
  }
  mImagePixels.assign(size_t(width) * height, TColor32(255, 255, 255, 0));
  for (const TGlyphSpan* s = spans; s != end; ++s) {
    if (s->startX >= s->endX) continue;
    int cell = 0;
    for (int plane = 0; plane < s->plane; ++plane) cell += planes >> plane & 1;
    TColor32* row = &mImagePixels[size_t(s->y - top + kBorder) * width + cell * cellWidth + kBorder - left];
    std::fill(row + s->startX, row + s->endX, TColor32(255, 255, 255, uint8_t(LevelAlpha(s->level, 255))));
  }
  return mAtlas.Add(width, height, mImagePixels.data(), &image);
}
