/*
 * Turns the glyphs of a font into mvec byte code with the help of FreeType. Open must succeed
 * before Convert, which uses the face untested. Convert makes two passes: the first loads the
 * wanted outlines in face units and measures how far they reach, the second applies one common
 * scale, resolves overlaps and has Encode write the bytes. Collector stands between FreeType's
 * callbacks and the contour lists, where an edge stores no start because it begins where the
 * previous one ended.
 */
#include "fontconverter.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>

#include "text/mvecformat.h"

namespace {

constexpr double kFontUnitsPerEm = 100;
// Largest |coordinate| in font units that 16 bits hold at 1/128 of a unit.
constexpr double kLargestCoordinate = 32767 / mvec::kUnitsPerFontUnit;

FT_Library Library(void* library) {
  return static_cast<FT_Library>(library);
}
FT_Face Face(void* face) {
  return static_cast<FT_Face>(face);
}

// Collects FreeType's decomposition of an outline (y upwards, face units) as our contours (y downwards);
// cubic edges become quadratic ones.
struct Collector {
  Outline* outline;
  double scale;

  OutlinePoint Point(const FT_Vector* v) const { return {v->x * scale, -v->y * scale}; }
  // Valid only after a MoveTo has added a contour; the one being drawn is the last in the list.
  OutlineContour& Contour() { return outline->back(); }
  // FreeType passes a cubic without its starting point, so it is taken from the end of the last
  // edge, or from the contour's start when there is none yet.
  OutlinePoint Pen() { return Contour().edges.empty() ? Contour().start : Contour().edges.back().end; }

  static int MoveTo(const FT_Vector* to, void* user) {
    auto* self = static_cast<Collector*>(user);
    // A new contour is the only sign that the previous one is finished.
    self->Close();
    self->outline->push_back({self->Point(to), {}});
    // Zero tells FreeType to go on; another value would abort the decomposition.
    return 0;
  }
  static int LineTo(const FT_Vector* to, void* user) {
    auto* self = static_cast<Collector*>(user);
    self->Contour().edges.push_back({false, {}, self->Point(to)});
    return 0;
  }
  static int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* self = static_cast<Collector*>(user);
    self->Contour().edges.push_back({true, self->Point(control), self->Point(to)});
    return 0;
  }
  static int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* self = static_cast<Collector*>(user);
    self->AddCubic(self->Pen(), self->Point(c1), self->Point(c2), self->Point(to), 0);
    return 0;
  }

  // A cubic is cut in halves until one quadratic, with its control point where both ends' tangents
  // meet on average, stays within a thousandth of the em of it.
  void AddCubic(OutlinePoint p0, OutlinePoint c1, OutlinePoint c2, OutlinePoint p3, int depth) {
    // This third difference is zero when the cubic is really a quadratic, and each halving divides
    // it by eight. Along one axis, 0, 0, 8, 8 gives 16 and an error of about 0.77, over the limit
    // of 0.1. Its first half 0, 0, 2, 4 gives 2 and about 0.096, so it is kept, with its control
    // at (3 * 2 - 4) / 4 = 0.5.
    const double ex = p3.x - 3 * c2.x + 3 * c1.x - p0.x, ey = p3.y - 3 * c2.y + 3 * c1.y - p0.y;
    const double error = std::sqrt(3.0) / 36 * std::hypot(ex, ey);
    // The depth limit bounds the recursion: one cubic yields at most 256 quadratics.
    if (error <= kFontUnitsPerEm / 1000 || depth >= 8) {
      const OutlinePoint control{(3 * (c1.x + c2.x) - p0.x - p3.x) / 4,
                                 (3 * (c1.y + c2.y) - p0.y - p3.y) / 4};
      Contour().edges.push_back({true, control, p3});
      return;
    }
    auto mid = [](OutlinePoint a, OutlinePoint b) { return OutlinePoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    // De Casteljau's construction at the middle: m lies on the curve and both halves share it, so
    // no gap opens. For 0, 0, 8, 8 the values are a = 0, b = 4, c = 8, ab = 2, bc = 6, m = 4.
    const OutlinePoint a = mid(p0, c1), b = mid(c1, c2), c = mid(c2, p3);
    const OutlinePoint ab = mid(a, b), bc = mid(b, c), m = mid(ab, bc);
    // The first half must be added first, since edges are stored in drawing order.
    AddCubic(p0, a, ab, m, depth + 1);
    AddCubic(m, bc, c, p3, depth + 1);
  }

  // Contours are closed by an explicit edge back to their first point.
  void Close() {
    // The first MoveTo of a glyph arrives here with no contour to close.
    if (outline->empty()) return;
    OutlineContour& contour = Contour();
    // A move without edges draws nothing. Dropping it lets a glyph made only of such moves count
    // as empty in Encode.
    if (contour.edges.empty()) {
      outline->pop_back();
      return;
    }
    const OutlinePoint end = contour.edges.back().end;
    // Exact comparison works because end points are stored as Point computed them; splitting a
    // cubic passes its last point on unchanged.
    if (end.x != contour.start.x || end.y != contour.start.y)
      contour.edges.push_back({false, {}, contour.start});
  }
};

// Clamping comes before the cast, so a value out of range stops at the limit instead of wrapping
// to the other sign.
int16_t ToUnits(double fontUnits) {
  return static_cast<int16_t>(
      std::lround(std::clamp(fontUnits, -kLargestCoordinate, kLargestCoordinate) * mvec::kUnitsPerFontUnit));
}

// Writes x, then y, each low byte first. At 128 steps per unit, 1.5 becomes 192 and the bytes C0
// 00; -1 becomes -128 and 80 FF.
void AppendPoint(std::string& code, const OutlinePoint& p) {
  for (int16_t v : {ToUnits(p.x), ToUnits(p.y)}) {
    code.push_back(char(v & 0xFF));
    code.push_back(char((v >> 8) & 0xFF));
  }
}

}  // namespace

FontConverter::FontConverter() {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) == 0) mLibrary = library;
}

FontConverter::~FontConverter() {
  // The face goes first: FT_Done_FreeType also destroys the faces of its library, and releasing
  // one afterwards would touch freed memory.
  if (mFace) FT_Done_Face(Face(mFace));
  if (mLibrary) FT_Done_FreeType(Library(mLibrary));
}

bool FontConverter::Open(const std::string& path, std::string* error) {
  FT_Face face = nullptr;
  if (!mLibrary || FT_New_Face(Library(mLibrary), path.c_str(), 0, &face) != 0) {
    *error = "cannot read the font " + path;
    return false;
  }
  // Convert divides by units_per_EM, so a zero is refused here. The face is not yet in mFace and
  // has to be released by hand.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    FT_Done_Face(face);
    *error = path + " has no outlines";
    return false;
  }
  mFace = face;
  return true;
}

bool FontConverter::LoadOutline(unsigned glyphIndex, Outline* outline, double* advance, std::string* error) {
  FT_Face face = Face(mFace);
  // Without scaling, FreeType delivers the coordinates in whole face units, independent of any
  // pixel size.
  if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
      face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
    *error = "cannot load the outline of glyph " + std::to_string(glyphIndex);
    return false;
  }
  Collector collector{outline, mUnitScale};
  FT_Outline_Funcs funcs{};
  funcs.move_to = &Collector::MoveTo;
  funcs.line_to = &Collector::LineTo;
  funcs.conic_to = &Collector::ConicTo;
  funcs.cubic_to = &Collector::CubicTo;
  if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &collector) != 0) {
    *error = "cannot read the contours of glyph " + std::to_string(glyphIndex);
    return false;
  }
  // No further MoveTo follows the last contour, so it is closed here.
  collector.Close();
  *advance = face->glyph->metrics.horiAdvance * mUnitScale;
  return true;
}

bool FontConverter::Convert(const std::vector<CodeRange>& ranges, std::vector<mvec::TGlyph>* glyphs,
                            std::string* error) {
  FT_Face face = Face(mFace);
  std::vector<std::pair<uint32_t, unsigned>> wanted;  // code point, glyph index
  for (const CodeRange& range : ranges) {
    for (uint32_t code = range.first; code <= range.last; ++code) {
      const unsigned index = FT_Get_Char_Index(face, code);
      // Index 0 means that the font has no glyph for the code point; it is left out without an
      // error.
      if (index != 0) wanted.emplace_back(code, index);
    }
  }
  std::sort(wanted.begin(), wanted.end());
  // Overlapping ranges name a code point twice: 65 to 70 and 68 to 72 repeat 68 to 70. Sorting has
  // put the repeats side by side, as unique needs.
  wanted.erase(std::unique(wanted.begin(), wanted.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               wanted.end());

  // The em is 100 font units unless the widest reach of any glyph needs larger units.
  mUnitScale = 1;
  double reach = 0;
  std::vector<std::pair<Outline, double>> outlines;
  for (const auto& [code, index] : wanted) {
    Outline outline;
    double advance = 0;
    if (!LoadOutline(index, &outline, &advance, error)) return false;
    reach = std::max(reach, std::fabs(advance));
    for (const OutlineContour& contour : Flatten(outline, 1))
      for (const OutlineEdge& edge : contour.edges)
        reach = std::max({reach, std::fabs(edge.end.x), std::fabs(edge.end.y)});
    outlines.emplace_back(std::move(outline), advance);
  }
  const double em = face->units_per_EM;
  // The smaller scale wins. With an em of 1000 the first is 0.1; a reach of 2000 would allow about
  // 0.127, so 0.1 stays, but a reach of 5000 allows only about 0.05 and shrinks all glyphs alike.
  // The factor 0.99 leaves a margin below the 16-bit limit.
  const double fontUnitsPerFaceUnit =
      std::min(kFontUnitsPerEm / em, reach > 0 ? kLargestCoordinate * 0.99 / reach : 1.0);

  // Cleared only after all outlines have loaded, so a failed call leaves the caller's list as it
  // was.
  glyphs->clear();
  for (size_t i = 0; i < wanted.size(); ++i) {
    Outline& outline = outlines[i].first;
    for (OutlineContour& contour : outline) {
      auto scale = [&](OutlinePoint& p) { p = {p.x * fontUnitsPerFaceUnit, p.y * fontUnitsPerFaceUnit}; };
      scale(contour.start);
      for (OutlineEdge& edge : contour.edges) {
        scale(edge.control);
        scale(edge.end);
      }
    }
    // Comes after scaling, because the resolution passed along counts steps per font unit, not per
    // face unit.
    if (HasOverlaps(outline, mvec::kUnitsPerFontUnit)) {
      outline = ResolveOverlaps(outline, mvec::kUnitsPerFontUnit);
    }
    glyphs->push_back(Encode(wanted[i].first, outline, outlines[i].second * fontUnitsPerFaceUnit));
  }
  return true;
}

mvec::TGlyph FontConverter::Encode(uint32_t code, const Outline& outline, double advance) const {
  mvec::TGlyph glyph;
  glyph.code = code;
  glyph.advance = ToUnits(advance);
  // A glyph such as the space keeps its advance but has no contours. Going on would turn the
  // infinite starting bounds into an inside-out box at the clamping limits.
  if (outline.empty()) {
    glyph.byteCode.push_back(char(mvec::kOpEnd));
    return glyph;
  }
  // The bounds of the curves themselves, not of their control points.
  double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (const OutlineContour& contour : Flatten(outline, 1.0 / mvec::kUnitsPerFontUnit)) {
    for (const OutlineEdge& edge : contour.edges) {
      minX = std::min(minX, edge.end.x);
      maxX = std::max(maxX, edge.end.x);
      minY = std::min(minY, edge.end.y);
      maxY = std::max(maxY, edge.end.y);
    }
  }
  glyph.minX = ToUnits(minX);
  glyph.maxX = ToUnits(maxX);
  // With y pointing down, the smallest y is the top.
  glyph.top = ToUnits(minY);
  glyph.bottom = ToUnits(maxY);

  std::string& bytes = glyph.byteCode;
  bool filled = false;
  for (const OutlineContour& contour : outline) {
    bytes.push_back(char(mvec::kOpMove));
    AppendPoint(bytes, contour.start);
    // Only the first contour carries the fill and its colour, right after its move; later ones are
    // a move and edges.
    if (!filled) {
      bytes.push_back(char(mvec::kOpFill));
      bytes.push_back(1);  // palette colour 1: the text colour
      filled = true;
    }
    for (const OutlineEdge& edge : contour.edges) {
      bytes.push_back(char(edge.quadratic ? mvec::kOpQuad : mvec::kOpLine));
      if (edge.quadratic) AppendPoint(bytes, edge.control);
      AppendPoint(bytes, edge.end);
    }
  }
  bytes.push_back(char(mvec::kOpEnd));
  return glyph;
}
