#pragma once

#include <string>
#include <vector>

// A glyph outline in font units, y downwards: closed contours of straight and quadratic edges.
struct OutlinePoint {
  double x = 0, y = 0;
};

struct OutlineEdge {
  bool quadratic = false;
  OutlinePoint control;  // quadratic edges only
  OutlinePoint end;
};

struct OutlineContour {
  OutlinePoint start;
  std::vector<OutlineEdge> edges;  // the last one ends at start
};

using Outline = std::vector<OutlineContour>;

// The outline's contours as straight edges, with every curve cut so that it strays from its chord by
// no more than tolerance.
Outline Flatten(const Outline& outline, double tolerance);

// Whether parts of the outline are covered by two contours at once: even-odd filling would show them as
// holes where the non-zero filling of the source font fills them. Measured on the outline flattened to
// the grid (font units times scale).
bool HasOverlaps(const Outline& outline, double scale);

// The area that the outline fills by the non-zero rule as contours that never overlap, so that even-odd
// filling gives the same shape. Curves become straight edges on the grid (font units times scale).
Outline ResolveOverlaps(const Outline& outline, double scale);
