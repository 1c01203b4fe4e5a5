#pragma once

#include <cstdint>
#include <memory>

#include "render/vertexset.h"

// Quads gathered for one indexed draw: four vertices each (the corners of a triangle fan), drawn as the
// triangles 0, 1, 2 and 0, 2, 3 of every quad through one index array made once. The quads of a batch
// share one vertex kind.
class TGLQuadBatch {
 public:
  static constexpr unsigned kMaxQuads = 4096;

  TGLQuadBatch();

  bool IsEmpty() const { return mCount == 0; }
  bool IsFull() const { return mCount == kMaxQuads; }
  TVertexSet::EKind GetKind() const { return mKind; }
  void Add(TVertexSet::EKind kind, const TVertex* corners);
  void Clear() { mCount = 0; }

  const TVertex* GetVertices() const { return mVertices.get(); }
  const uint16_t* GetIndices() const { return mIndices.get(); }
  unsigned GetVertexCount() const { return mCount * 4; }
  unsigned GetIndexCount() const { return mCount * 6; }

 private:
  std::unique_ptr<TVertex[]> mVertices;
  std::unique_ptr<uint16_t[]> mIndices;
  unsigned mCount = 0;
  TVertexSet::EKind mKind = TVertexSet::kTransformed;
};
