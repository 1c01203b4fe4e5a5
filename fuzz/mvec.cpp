// ".mvec" vector fonts: checked and loaded, every glyph looked up, its metrics read and its outline
// byte-code walked, then glyphs rasterised into a texture in main memory the way a run of text draws
// them, the first one twice (the second time from the span cache). The six unused header bytes choose
// the drawing: size, rotation, outline widths, slant and where on the texture. Fonts as the tools write
// them leave those bytes 0, which draws plain text.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/color.h"
#include "core/littleendian.h"
#include "render/texture.h"
#include "render/texturedata.h"
#include "require.h"
#include "text/hmminivecdraw.h"
#include "text/mvecfont.h"
#include "text/mvecformat.h"

namespace {

constexpr unsigned kTargetSide = 256;
constexpr int kMaxDrawnGlyphs = 48;
constexpr int kDefaultSize = 24;  // pixels
constexpr float kPi = 3.14159265f;

// A texture whose pixels live in main memory only, so that glyphs are drawn into it without a display.
class MemoryTexture : public TTexture {
 public:
  static std::shared_ptr<TTexture> Make(unsigned side) {
    std::shared_ptr<TTexture> texture = InternalNew(str());
    texture->GetData()->SetFlag(TTextureData::kMemorySurface | TTextureData::kHasAlpha);
    return texture->GetData()->CreateSurface(side, side) ? texture : nullptr;
  }
};

struct DrawOptions {
  int size;          // pixels
  float cos, sin;    // the rotation
  float outline[2];  // pixels
  bool slant;
  float x, y;  // the pen's start on the texture, pixels
};

DrawOptions ReadOptions(const uint8_t* header) {
  const uint8_t* bytes = header + sizeof(mvec::kMagic) + 2;
  DrawOptions options;
  options.size = bytes[0] ? bytes[0] : kDefaultSize;
  const float angle = bytes[1] * 2 * kPi / 256;
  options.cos = bytes[1] ? std::cos(angle) : 1.0f;
  options.sin = bytes[1] ? std::sin(angle) : 0.0f;
  options.outline[0] = (bytes[2] & 15) / 2.0f;
  options.outline[1] = (bytes[2] >> 4) / 2.0f;
  options.slant = bytes[3] & 1;
  options.x = kTargetSide / 4 + int8_t(bytes[4]) * 1.25f;
  options.y = kTargetSide / 2 + int8_t(bytes[5]) * 1.25f;
  return options;
}

// Steps through a glyph's outline byte-code to its end opcode as the rasteriser does: the font promised
// known opcodes only.
void WalkByteCode(const unsigned char* code, int glyph) {
  for (const unsigned char* p = code;; ++p) {
    const uint8_t op = *p;
    const int operands = mvec::OperandBytes(op);
    Require(operands >= 0, "Glyph %d of a loaded font holds the unknown opcode %d", glyph, op);
    if (op == mvec::kOpEnd) return;
    p += operands;
  }
}

// Every glyph is found by its code point and no code point between two glyphs finds one; metrics are
// numbers and every outline ends.
void ReadGlyphs(const TMvecFont& font, const uint8_t* image) {
  const int count = font.GetGlyphCount();
  Require(count == hmReadU16LE(image + sizeof(mvec::kMagic)), "A loaded font has %d glyphs", count);
  for (int i = 0; i < count; ++i) {
    const uint32_t codePoint = hmReadU32LE(image + mvec::kHeaderSize + mvec::kRecordSize * size_t(i));
    Require(font.GetGlyphIndex(codePoint) == i, "Code point %u does not find glyph %d", codePoint, i);
    const int next = font.GetGlyphIndex(codePoint + 1ul);
    Require(next == -1 || next == i + 1, "Code point %u + 1 finds glyph %d after glyph %d", codePoint, next,
            i);
    const float metrics[] = {font.GetGlyphMinX(i), font.GetGlyphMaxX(i), font.GetGlyphAdvance(i)};
    for (float metric : metrics) Require(std::isfinite(metric), "Glyph %d has a metric of %g", i, metric);
    const float scaleY = font.GetGlyphScaleY(i);
    Require(scaleY > 0 && scaleY <= 1, "Glyph %d is squeezed by %g", i, scaleY);
    const unsigned char* outline = font.GetGlyphData(i);
    Require(outline != nullptr, "Glyph %d has no outline", i);
    WalkByteCode(outline, i);
  }
  for (int outside : {-1, count}) Require(!font.GetGlyphData(outside), "Glyph %d is outside", outside);
  const float line[] = {font.GetAscent(), font.GetDescent(), font.GetLeading(true), font.GetLeading(false)};
  for (float metric : line) Require(std::isfinite(metric) && metric >= 0, "A line metric of %g", metric);
}

// Up to kMaxDrawnGlyphs glyphs spread over the font, advancing the pen as a run of text does, at the
// scale a run of text of the chosen size has.
void DrawGlyphs(const TMvecFont& font, const DrawOptions& options, const std::shared_ptr<TTexture>& target) {
  THmMiniVecDraw draw;
  draw.mCos = options.cos;
  draw.mSin = options.sin;
  draw.mOutlineWidth[0] = options.outline[0];
  draw.mOutlineWidth[1] = options.outline[1];
  draw.mSlant = options.slant;
  draw.Start(options.x, options.y, target);
  draw.SetColor(1, TColor(1, 1, 1, 1), 1);
  draw.SetColor(255, TColor(0, 0, 1, 1), 1);
  draw.SetColor(254, TColor(1, 0, 0, 1), 0.5f);

  const float height = font.GetAscent() + font.GetDescent();
  const float scale = height > 0 ? TMvecFont::GetLinePercent() * options.size * 4 / height : 0.0f;
  const int count = font.GetGlyphCount();
  const int drawn = std::min(count, kMaxDrawnGlyphs);
  float penX = 0, penY = 0;
  for (int k = 0; k < drawn; ++k) {
    const int glyph = int(int64_t(k) * count / drawn);
    draw.mScaleX = scale;
    draw.mScaleY = scale * font.GetGlyphScaleY(glyph);
    draw.Draw(font.GetGlyphData(glyph), int(std::lround(penX)), int(penY));
    const float advance = font.GetGlyphAdvance(glyph) * scale;
    penX += advance * options.cos;
    penY += advance * options.sin;
  }
  if (drawn > 0) {
    draw.mScaleX = scale;
    draw.mScaleY = scale * font.GetGlyphScaleY(0);
    draw.Draw(font.GetGlyphData(0), 0, 0);
  }
  draw.Stop();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::shared_ptr<TTexture> target = MemoryTexture::Make(kTargetSide);
  Require(target != nullptr, "No texture in main memory to draw into");
  std::unique_ptr<TMvecFont> font = TMvecFont::FromMemory(data, size);
  if (!font) return 0;
  ReadGlyphs(*font, data);
  DrawGlyphs(*font, ReadOptions(data), target);
  return 0;
}
