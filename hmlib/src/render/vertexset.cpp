/*
 * Builds the four vertices of a textured quad. One colour is shared by all four, and each corner
 * is transformed by the matrix before the offset is added.
 */
#include "render/vertexset.h"

#include <cmath>
#include <cstdint>

namespace {

// A colour channel times 255, truncated and wrapped to a byte rather than limited.
uint8_t WrappedChannel(float channel) {
  // A channel of 1.5 scales to 382 and wraps to 126.
  float scaled = std::trunc(channel * 255.0f);
  // The negated test also catches NaN, keeping the integer conversion in range.
  if (!(std::fabs(scaled) < 1e9f)) return 0;
  return uint8_t(int64_t(scaled));
}

uint8_t LimitedAlpha(float alpha) {
  float scaled = std::trunc(alpha * 255.0f);
  // NaN and negative alpha end up as 0.
  if (!(scaled > 0)) return 0;
  return scaled >= 255 ? 255 : uint8_t(scaled);
}

}  // namespace

void CreateVertsFromRect(const TVec2& offset, TTransformedLitVert* out, TVec2* corners,
                         const TVec2* texCorners, const TMat3& matrix, float alpha, const TColor& color) {
  const TColor32 diffuse(WrappedChannel(color.red), WrappedChannel(color.green), WrappedChannel(color.blue),
                         LimitedAlpha(alpha));
  const TVec2& t0 = texCorners[0];
  const TVec2& t1 = texCorners[1];
  const TVec2 uv[4] = {{t0.x, t0.y}, {t1.x, t0.y}, {t1.x, t1.y}, {t0.x, t1.y}};
  for (int i = 0; i < 4; ++i) {
    corners[i] = corners[i] * matrix;
    TTransformedLitVert& v = out[i];
    v.pos = TVec3(corners[i].x + offset.x, corners[i].y + offset.y, 0.1f);
    v.w = 0.5f;
    v.diffuse = diffuse;
    v.specular = TColor32(0, 0, 0, 255);
    v.uv = uv[i];
  }
}
