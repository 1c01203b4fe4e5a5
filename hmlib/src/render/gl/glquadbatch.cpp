/*
 * Keeps the corners of gathered quads back to back, quad n at vertices 4n to 4n + 3, so the
 * indices never change.
 */
#include "render/gl/glquadbatch.h"

#include <algorithm>

static_assert(TGLQuadBatch::kMaxQuads * 4 <= 65536, "quad indices are 16 bits wide");

TGLQuadBatch::TGLQuadBatch() : mVertices(new TVertex[kMaxQuads * 4]), mIndices(new uint16_t[kMaxQuads * 6]) {
  static const uint16_t kPattern[6] = {0, 1, 2, 0, 2, 3};
  for (unsigned quad = 0; quad < kMaxQuads; ++quad) {
    // Quad 2 gets 8, 9, 10, 8, 10, 11.
    for (unsigned i = 0; i < 6; ++i) mIndices[quad * 6 + i] = uint16_t(quad * 4 + kPattern[i]);
  }
}

// The batch must not be full, and the kind must match the quads already held.
void TGLQuadBatch::Add(TVertexSet::EKind kind, const TVertex* corners) {
  mKind = kind;
  std::copy_n(corners, 4, &mVertices[mCount * 4]);
  ++mCount;
}
