#pragma once

#include "core/color.h"
#include "render/vertexset.h"

// A rectangle of one colour from the viewport's top-left corner, drawn without a texture as one
// triangle strip: window backgrounds and full-screen fades.
class RColorQuad {
 public:
  void SetSize(float width, float height);
  void SetColor(TColor32 color);
  // Inside 2D drawing, which it opens when needed.
  void Draw();

 private:
  TTransformedLitVert mVertices[4];
};
