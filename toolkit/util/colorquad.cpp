/*
 * Keeps four vertices and draws them as two triangles. SetSize fills the positions and SetColor
 * the colours, so both come before the first Draw.
 */
#include "toolkit/util/colorquad.h"

#include "render/renderer.h"

void RColorQuad::SetSize(float width, float height) {
  // Strip order, row by row; going round the edge would not cover the rectangle.
  const float corners[4][2] = {{0, 0}, {width, 0}, {0, height}, {width, height}};
  for (int i = 0; i < 4; ++i) mVertices[i].pos = TVec3(corners[i][0], corners[i][1], 0);
}

void RColorQuad::SetColor(TColor32 color) {
  for (TTransformedLitVert& vertex : mVertices) vertex.diffuse = color;
}

void RColorQuad::Draw() {
  TRenderer* renderer = TRenderer::GetInstance();
  TBegin2d scope;
  // Whatever texture the last draw left selected would tint the colour.
  renderer->SetTexture(nullptr);
  TVertexSet strip(mVertices, 4);
  renderer->DrawVertices(TRenderer::kTriangleStrip, strip);
  scope.Done();
}
