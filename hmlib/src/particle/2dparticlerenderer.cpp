/*
 * Turns particle records into screen quads and hands them to the renderer in indexed batches. Draw
 * has Reserve grow the shared buffers, then writes four vertices per live record. Reserve fills in
 * once what no draw changes; the quad functions write position, colour and texture coordinates
 * every time. SetTexture has to come before Draw for the quads to take an image's size.
 */
#include "particle/2dparticlerenderer.h"

#include <algorithm>
#include <cmath>

#include "core/color.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "render/vertexset.h"
#include "sprite/animatedtexture.h"

namespace {

// The corners of a quad as (u, v): top left, top right, bottom left, bottom right.
constexpr int sOffsetsI[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};

// Scales the record's alpha by the system's: 255 at 0.5 gives 127.5, stored as 127. A NaN product
// fails the comparison with 0 and becomes 0, so the cast to a byte stays in range.
TColor32 VertexColor(const float* record, float alpha) {
  TColor32 color(TColor(record[5], record[6], record[7], record[8]));
  const float scaled = float(color.Alpha()) * alpha;
  color.SetAlpha(uint8_t(scaled > 0 ? std::min(scaled, 255.0f) : 0.0f));
  return color;
}

// Bounds the value before the cast, since converting a float outside int's range is undefined. NaN
// would pass through the clamp, so it is caught first. 3.7 gives 3 and -5 gives -1.
int FrameOf(float value) {
  return std::isnan(value) ? 0 : int(std::clamp(value, -1.0f, 65536.0f));
}

}  // namespace

std::unique_ptr<TTransformedLitVert[]> T2dParticleRenderer::mVertBuffer;
unsigned T2dParticleRenderer::mVertBufferSize = 0;
std::unique_ptr<uint16_t[]> T2dParticleRenderer::mIndices;
unsigned T2dParticleRenderer::mIndexCount = 0;
int T2dParticleRenderer::mParticleSystems = 0;

T2dParticleRenderer::T2dParticleRenderer() {
  ++mParticleSystems;
}

T2dParticleRenderer::~T2dParticleRenderer() {
  if (--mParticleSystems > 0) return;
  mVertBuffer.reset();
  mIndices.reset();
  mVertBufferSize = mIndexCount = 0;
}

void T2dParticleRenderer::SetTexture(const std::shared_ptr<TTexture>& texture) {
  mTexture = texture;
  if (!texture) return;
  mQuadSize = TVec2(float(texture->GetWidth()), float(texture->GetHeight()));
  const auto surface = texture->GetInternalSize();
  // A 100-pixel-wide image on a 128-pixel surface ends at u = 0.78125; a surface size of 0 gives 1
  // instead of a division by zero.
  mImageCorner = TVec2(surface.first ? mQuadSize.x / float(surface.first) : 1.0f,
                       surface.second ? mQuadSize.y / float(surface.second) : 1.0f);
}

void T2dParticleRenderer::SetRendererOption(const str& name, const float (&value)[4]) {
  // The bound is the largest float below 2^32, so the cast to unsigned cannot overflow; NaN fails
  // the comparison and selects 0.
  if (name == "blendmode") mBlendMode = value[0] > 0 ? unsigned(std::min(value[0], 4294967040.0f)) : 0;
}

void T2dParticleRenderer::Reserve(unsigned records) {
  if (4 * records <= mVertBufferSize) return;
  // Four vertices per record are needed and eight are made, so 100 records allocate 800 vertices,
  // which then serve up to 200 records. Old contents can go because Draw writes its quads anew.
  mVertBufferSize = 8 * records;
  mVertBuffer.reset(new TTransformedLitVert[mVertBufferSize]());
  for (unsigned i = 0; i < mVertBufferSize; ++i) {
    TTransformedLitVert& vertex = mVertBuffer[i];
    vertex.w = 0.5f;
    vertex.specular = TColor32(0xFFFFFFFFu);
    vertex.uv = TVec2(float(sOffsetsI[i % 4][0]), float(sOffsetsI[i % 4][1]));
  }
  // Every draw starts at its first quad's vertices, so indices repeat after kQuadsPerDraw quads.
  const unsigned quads = std::min(2 * records, kQuadsPerDraw);
  mIndexCount = 6 * quads;
  mIndices.reset(new uint16_t[mIndexCount]);
  for (unsigned q = 0; q < quads; ++q) {
    const uint16_t first = uint16_t(4 * q);
    // Two triangles with the same winding, corners 0, 1, 2 and 1, 3, 2, share the edge from top
    // right to bottom left.
    const uint16_t pattern[6] = {first,
                                 uint16_t(first + 1),
                                 uint16_t(first + 2),
                                 uint16_t(first + 1),
                                 uint16_t(first + 3),
                                 uint16_t(first + 2)};
    std::copy_n(pattern, 6, &mIndices[6 * q]);
  }
}

void T2dParticleRenderer::Draw(const TVec3& origin, float alpha, const TParticleRecordList& live,
                               int records) {
  if (records <= 0) return;
  Reserve(unsigned(records));
  TRenderer* renderer = TRenderer::GetInstance();
  renderer->SetTexture(mTexture);
  renderer->SetBlendMode(TRenderer::EBlendMode(mBlendMode));

  const auto* animated = mTexture && mTexture->IsKindOf(TAnimatedTexture::ClassId())
                             ? static_cast<TAnimatedTexture*>(mTexture.get())
                             : nullptr;
  TVec2 surface(1, 1);
  if (animated) {
    const auto size = animated->GetInternalSize();
    surface = TVec2(float(size.first), float(size.second));
  }
  TTransformedLitVert* vertices = mVertBuffer.get();
  unsigned quads = 0;
  for (const float* record : live) {
    if (quads == unsigned(records)) break;
    TTransformedLitVert* quad = vertices + 4 * quads++;
    if (!animated) {
      MakeQuad2di(quad, record, origin, alpha);
      continue;
    }
    const TRect frame = animated->GetFrameRect(FrameOf(record[9]));
    MakeQuad2diuv(quad, record, origin, TVec2(float(frame.left) / surface.x, float(frame.top) / surface.y),
                  TVec2(float(frame.right) / surface.x, float(frame.bottom) / surface.y), alpha);
  }
  // 40,000 quads go out as draws of 16,384, 16,384 and 7,232.
  for (unsigned first = 0; first < quads; first += kQuadsPerDraw) {
    const unsigned count = std::min(quads - first, kQuadsPerDraw);
    TVertexSet set(vertices + 4 * first, 4 * count);
    renderer->DrawIndexedVertices(TRenderer::kTriangleList, set, mIndices.get(), 6 * count);
  }
  renderer->SetBlendMode(TRenderer::kBlendNormal);
}

void T2dParticleRenderer::MakeQuad2di(TTransformedLitVert* vertices, const float* record, const TVec3& origin,
                                      float alpha) const {
  MakeQuad2diuv(vertices, record, origin, TVec2(0, 0), mImageCorner, alpha);
}

// The record holds the quad's centre in 0 and 1 and its up vector in 2 and 3, which is not
// normalised, so its length scales the quad too. With up (0, -1), scale 1, origin 0 and a 32 by 32
// image at (100, 50), the top left corner lands at (83.5, 33.5) and the bottom right at (115.5,
// 65.5).
void T2dParticleRenderer::MakeQuad2diuv(TTransformedLitVert* vertices, const float* record,
                                        const TVec3& origin, const TVec2& t0, const TVec2& t1,
                                        float alpha) const {
  const float sx = mQuadSize.x * record[4], sy = mQuadSize.y * record[4];
  const float ux = record[2], uy = record[3];
  const TColor32 color = VertexColor(record, alpha);
  for (int i = 0; i < 4; ++i) {
    const int cx = sOffsetsI[i][0], cy = sOffsetsI[i][1];
    const float a = float(cx) - 0.5f, b = float(cy) - 0.5f;
    TTransformedLitVert& vertex = vertices[i];
    vertex.pos = TVec3(record[0] - a * sx * uy - b * sy * ux - 0.5f + origin.x,
                       record[1] - b * sy * uy + a * sx * ux - 0.5f + origin.y, origin.z);
    vertex.diffuse = color;
    vertex.uv = TVec2(cx ? t1.x : t0.x, cy ? t1.y : t0.y);
  }
}
