// Drawing a laid-out text graphic: each glyph of each run through the platform's rasteriser.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/platform.h"
#include "render/renderer.h"
#include "text/hmminivecdraw.h"
#include "text/mvecfont.h"
#include "text/mvecformat.h"
#include "text/textgraphic.h"
#include "text/textstate.h"

namespace {

// Text colour, outline colours: the rasteriser's colour indexes.
constexpr int kTextColor = 1;
constexpr int kOutlineColor = 255;

// Coordinates go out as 16-bit values, low byte first, so a point takes four bytes and p moves on
// by four. Values beyond the 16-bit range are held at its ends instead of wrapping round.
void AppendPoint(unsigned char*& p, float x, float y) {
  for (float v : {x, y}) {
    const int16_t units = int16_t(std::clamp(std::lround(v * mvec::kUnitsPerFontUnit), -32768L, 32767L));
    *p++ = uint8_t(units & 0xFF);
    *p++ = uint8_t((units >> 8) & 0xFF);
  }
}

// One rectangle from (x0, y0) to (x1, y1) font units in colour 1, drawn at the pen (quarter pixels).
// Its byte-code lives only for this call, so it never enters the span cache.
void DrawBox(THmMiniVecDraw* draw, float x0, float y0, float x1, float y1, float penX, float penY) {
  // The box fills 28 of these bytes: 3 for fill, colour and move, 4 for the first point, 5 for
  // each of the four lines and 1 for the end.
  unsigned char code[32];
  unsigned char* p = code;
  *p++ = mvec::kOpFill;
  *p++ = kTextColor;
  *p++ = mvec::kOpMove;
  AppendPoint(p, x0, y0);
  const float corners[4][2] = {{x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
  for (const auto& corner : corners) {
    *p++ = mvec::kOpLine;
    AppendPoint(p, corner[0], corner[1]);
  }
  *p++ = mvec::kOpEnd;
  draw->DrawUncached(code, int(std::lround(penX)), int(penY));
}

}  // namespace

// Draws the lines that RenderText left in mLines. Without a target texture rect is relative to the
// viewport; with one it is used as it stands. A negative scale draws nothing.
void TTextGraphic::Draw(const TRect& rect, float scale, int lineSpacing, float alpha,
                        std::shared_ptr<TTexture> target) {
  TPlatform* platform = TPlatform::GetInstance();
  THmMiniVecDraw* draw = platform ? platform->GetMiniVecDraw() : nullptr;
  if (scale < 0 || !draw) return;
  TRect box = rect;
  if (!target) {
    TRect viewport;
    TRenderer::GetInstance()->GetViewport(&viewport);
    box = TRect(rect.left + viewport.left, rect.top + viewport.top, rect.right + viewport.left,
                rect.bottom + viewport.top);
  }
  draw->mCos = mCos;
  draw->mSin = mSin;
  float lineY = mTextTop + scale * mVerticalOffset;
  // mScroll counts lines: its whole part picks the first line and its fraction lifts the start.
  // With mScroll 2.5, mSize 20 and scale 1, drawing begins at index 2, 10 pixels above the box
  // top.
  const int first = std::max(0, int(mScroll));
  const float startY = box.top - (mScroll - first) * mSize * scale;
  for (size_t i = size_t(first); i < mLines.size(); ++i) {
    const TTextLine& line = *mLines[i];
    const float bottom = line.mHeight * scale + lineY;
    // At scale 1, a line partly above the box is still drawn, but one whose bottom passes the box
    // height is left out whole.
    if (!line.mRuns.empty() && bottom >= 0 && bottom <= box.Height())
      DrawLine(line, lineY, float(box.left), startY, scale, alpha, target);
    lineY += lineSpacing + line.mHeight;
  }
  draw->Stop();
}

// The pen counts quarter pixels from the line's start and carries on from run to run. Each run
// starts the drawer at that same point, so its place along the line comes from the pen alone.
void TTextGraphic::DrawLine(const TTextLine& line, float lineY, float left, float startY, float scale,
                            float alpha, const std::shared_ptr<TTexture>& target) {
  THmMiniVecDraw* draw = TPlatform::GetInstance()->GetMiniVecDraw();
  const char* text = mText.c_str();
  const char* end = text + mText.length();
  float penX = 0, penY = 0;
  bool italicBefore = false;
  for (const TTextRun& run : line.mRuns) {
    TMvecFont* font = run.mFont;
    // Runs without a link have an empty id, so an empty mHoveredLink must not count as a match.
    const bool hovered = !mHoveredLink.empty() && mHoveredLink == run.mLinkId;
    const TColor& color = hovered ? run.mLinkColor : run.mColor;
    draw->mSlant = run.mItalic;
    draw->mOutlineWidth[0] = draw->mOutlineWidth[1] = 0;
    int level = 0;
    if (run.mOutlineWidth != 0) {
      draw->mOutlineWidth[0] = run.mOutlineWidth;
      draw->SetColor(kOutlineColor, run.mOutlineColor, alpha);
      level = 1;
    }
    // Without an outline bold takes slot 0 and colour 255, with one slot 1 and colour 254. At size
    // 20, scale 1 and bold scale 1 the stroke is 0.25, and an outline of 2 becomes 2.25.
    if (run.mBold || font->GetForceBold()) {
      // Bold is a stroke in the text colour under the glyph; an outline widens to enclose it.
      draw->mOutlineWidth[level] = run.mSize * scale * 0.0125f * font->GetBoldScale();
      draw->SetColor(kOutlineColor - level, color, alpha);
      if (level == 1) draw->mOutlineWidth[0] += draw->mOutlineWidth[1];
    }

    float x = line.mAnchorX + scale * line.mXOffset, y = (line.mBaseline / 4.0f + lineY) * scale;
    if (mSin != 0) {
      const float dx = x - mOriginX, dy = y - mOriginY;
      x = mOriginX + dx * mCos - dy * mSin;
      y = mOriginY + dx * mSin + dy * mCos;
    }
    draw->Start(left + x, startY + y, target);
    draw->SetColor(kTextColor, color, alpha);

    const float runScale = scale * run.mScale;
    // Entering italics moves the pen by a third of the descent, leaving them by a third of the
    // ascent. RenderText adds the same shift when it measures, so the two must change together.
    if (run.mItalic != italicBefore) {
      const float d = runScale / 3 * (italicBefore ? font->GetAscent() : font->GetDescent());
      penX += d * mCos;
      penY += d * mSin;
      italicBefore = run.mItalic;
    }
    const float runPenX = penX, runPenY = penY;
    float advances = 0;
    for (int position = run.mFirst; position <= run.mLast;) {
      uint32_t code = 0;
      bool plain = false;
      position += TTextState::ReadCharacter(text + position, end, &code, &plain);
      const int glyph = font->GetGlyphIndex(code);
      // The character is already read past, so one without a glyph takes no room and cannot stall
      // the loop.
      if (glyph < 0) continue;
      draw->mScaleX = runScale;
      draw->mScaleY = runScale * font->GetGlyphScaleY(glyph);
      draw->Draw(font->GetGlyphData(glyph), int(std::lround(penX)), int(penY));
      const float advance = font->GetGlyphAdvance(glyph);
      penX += advance * runScale * mCos;
      penY += advance * runScale * mSin;
      advances += advance;
    }
    if (run.mTabPosition != 0) {
      penX = run.mTabPosition * mCos;
      penY = run.mTabPosition * mSin;
    }
    // A horizontal scale of 1 keeps the cursor 3 quarter pixels wide at any text size, while its
    // height follows the font.
    if (run.mCursor) {
      draw->mScaleX = 1;
      draw->mScaleY = runScale;
      DrawBox(draw, 0, std::round(font->GetDescent()), 3, std::round(-font->GetAscent()), penX, penY);
    }
    // The box is one unit wide and stretched over the run: 120 font units at runScale 2 give 240
    // quarter pixels. It stays 8 to 11 quarter pixels below the baseline at any size.
    if (run.mUnderline) {
      draw->mScaleX = runScale * advances;
      draw->mScaleY = 1;
      draw->mOutlineWidth[0] = draw->mOutlineWidth[1] = 0;
      draw->mSlant = false;
      DrawBox(draw, 0, 8, 1, 11, runPenX, runPenY);
    }
  }
}
