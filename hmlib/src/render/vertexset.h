#pragma once

#include "core/color.h"
#include "core/mat.h"
#include "core/vec.h"

// The 32-byte vertex that every drawing path hands to the renderer. The kinds below share this layout
// and differ only in the space their position is taken in.
struct TVertex {
  TVec3 pos;          // position; z has no effect in 2D
  float w = 0;        // not read by the drawing
  TColor32 diffuse;   // drawn colour with alpha
  TColor32 specular;  // not read by the drawing
  TVec2 uv;           // texture coordinates, 0 to 1 across the texture surface
};
static_assert(sizeof(TVertex) == 32, "vertex arrays are handed to OpenGL with a stride of 32 bytes");

// Taken through the renderer's current projection; in 2D, pixels relative to the viewport's top-left
// corner while the clipping rectangle covers the viewport.
struct TLitVert : TVertex {};
// Pixels relative to the current viewport's top-left corner, y downwards.
struct TTransformedLitVert : TVertex {};
// Pixels relative to the whole display's top-left corner, clipped to the viewport and clipping rectangle.
struct TPreScaledTransformedLitVert : TVertex {};

// A caller's vertex array and a count, as the renderer draws them. The array is not owned and must
// outlive every draw of the set.
class TVertexSet {
 public:
  enum EKind { kLit = 1, kTransformed = 2, kPreScaled = 3 };

  TVertexSet(TLitVert* vertices, unsigned count) : mKind(kLit), mVertices(vertices), mCount(count) {}
  TVertexSet(TTransformedLitVert* vertices, unsigned count)
      : mKind(kTransformed), mVertices(vertices), mCount(count) {}
  TVertexSet(TPreScaledTransformedLitVert* vertices, unsigned count)
      : mKind(kPreScaled), mVertices(vertices), mCount(count) {}
  TVertexSet(const TVertexSet&) = delete;
  TVertexSet& operator=(const TVertexSet&) = delete;

  // Changes how many vertices the next draws take, for a set reused over batches of varying size.
  void SetCount(unsigned count) { mCount = count; }

  EKind GetKind() const { return mKind; }
  const TVertex* GetVertices() const { return mVertices; }
  unsigned GetCount() const { return mCount; }

 private:
  EKind mKind;
  TVertex* mVertices;
  unsigned mCount;
};

// Fills the four vertices of a textured quad, to be drawn as a triangle fan. The corners come in the
// order top-left, top-right, bottom-right, bottom-left of the untransformed quad and are overwritten with
// their transformed points; texCorners are the top-left and bottom-right texture coordinates.
void CreateVertsFromRect(const TVec2& offset, TTransformedLitVert* out, TVec2* corners,
                         const TVec2* texCorners, const TMat3& matrix, float alpha, const TColor& color);
