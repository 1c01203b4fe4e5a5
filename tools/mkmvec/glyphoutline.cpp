/*
 * Cuts curved glyph outlines into straight edges and compares or merges the areas their contours
 * fill. Flatten does the cutting; ToPaths runs it and rounds the points to Clipper's integer grid,
 * and both overlap functions start from those paths. ResolveOverlaps divides by the same scale at
 * the end, so its result is in font units again.
 */
#include "glyphoutline.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>

namespace {

using ClipperLib::Path;
using ClipperLib::Paths;

OutlinePoint Lerp(const OutlinePoint& a, const OutlinePoint& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Straight contours on the integer grid of font units times scale.
Paths ToPaths(const Outline& outline, double scale) {
  Paths paths;
  // Half a grid cell, expressed in font units, so cutting the curves costs no more accuracy than
  // rounding does.
  for (const OutlineContour& contour : Flatten(outline, 0.5 / scale)) {
    Path path;
    for (const OutlineEdge& edge : contour.edges)
      path.push_back(ClipperLib::IntPoint(std::lround(edge.end.x * scale), std::lround(edge.end.y * scale)));
    paths.push_back(path);
  }
  return paths;
}

double FilledArea(const Paths& paths, ClipperLib::PolyFillType rule) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(paths, ClipperLib::ptSubject, true);
  Paths filled;
  clipper.Execute(ClipperLib::ctUnion, filled, rule, rule);
  double area = 0;
  // Holes run the other way round and have negative areas, so the plain sum already subtracts
  // them.
  for (const Path& path : filled) area += ClipperLib::Area(path);
  return std::fabs(area);
}

}  // namespace

Outline Flatten(const Outline& outline, double tolerance) {
  Outline flat;
  for (const OutlineContour& contour : outline) {
    OutlineContour line{contour.start, {}};
    OutlinePoint pen = contour.start;
    for (const OutlineEdge& edge : contour.edges) {
      if (edge.quadratic) {
        // A quadratic strays from its chord by at most a quarter of |p0 - 2c + p2|, and n pieces cut that
        // by n squared.
        const double dx = pen.x - 2 * edge.control.x + edge.end.x;
        const double dy = pen.y - 2 * edge.control.y + edge.end.y;
        const double deviation = std::hypot(dx, dy) / 4;
        // A deviation of 8 with a tolerance of 0.5 gives sqrt(16) = 4 pieces; a curve that is
        // really straight still gets one.
        const int pieces = std::max(1, int(std::ceil(std::sqrt(deviation / tolerance))));
        for (int i = 1; i < pieces; ++i) {
          const double t = double(i) / pieces;
          line.edges.push_back(
              {false, {}, Lerp(Lerp(pen, edge.control, t), Lerp(edge.control, edge.end, t), t)});
        }
      }
      // The end is copied, not interpolated, so closed contours stay exactly closed.
      line.edges.push_back({false, {}, edge.end});
      pen = edge.end;
    }
    flat.push_back(line);
  }
  return flat;
}

bool HasOverlaps(const Outline& outline, double scale) {
  if (outline.size() < 2) return false;
  const Paths paths = ToPaths(outline, scale);
  const double nonZero = FilledArea(paths, ClipperLib::pftNonZero);
  const double evenOdd = FilledArea(paths, ClipperLib::pftEvenOdd);
  // Rounding to the grid moves the areas by a few cells along the edges; a real overlap is far larger.
  return std::fabs(nonZero - evenOdd) > 0.001 * std::max(nonZero, 1.0) + 4;
}

Outline ResolveOverlaps(const Outline& outline, double scale) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(ToPaths(outline, scale), ClipperLib::ptSubject, true);
  Paths united;
  clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  // Cleaning merges nearly coincident or collinear points and can leave a path with too few points
  // to enclose anything, hence the size test below.
  ClipperLib::CleanPolygons(united);
  Outline resolved;
  for (const Path& path : united) {
    if (path.size() < 3) continue;
    OutlineContour contour;
    contour.start = {path[0].X / scale, path[0].Y / scale};
    // Running up to size() and wrapping makes the last edge end at start: three points give edges
    // to 1, 2 and 0.
    for (size_t i = 1; i <= path.size(); ++i) {
      const ClipperLib::IntPoint& p = path[i % path.size()];
      contour.edges.push_back({false, {}, {p.X / scale, p.Y / scale}});
    }
    resolved.push_back(contour);
  }
  return resolved;
}
