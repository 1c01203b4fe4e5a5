/*
 * Holds a text with its box, size and rotation, and answers hit tests, bounds and scroll limits
 * from the laid-out lines. The setters store a value and call RenderText; those for text, box and
 * size first return early when nothing changed. Pick, GetTextBounds and GetMaxScroll only read
 * mLines and the text's position, so they reflect the latest layout.
 */
#include "text/textgraphic.h"

#include <algorithm>
#include <cmath>

#include "text/textstate.h"

bool TTextGraphic::mLegacyLineWrap = false;

TTextGraphic::TTextGraphic(unsigned width, unsigned height, unsigned flags, const char* fontName,
                           unsigned size, const TColor& color)
    : mState(new TTextState),
      mBoxWidth(width),
      mBoxHeight(height),
      mFontName(fontName && *fontName ? fontName : "__DEFAULT"),
      mSize(size),
      mColor(color),
      mFlags(flags) {}

TTextGraphic::~TTextGraphic() = default;

TTextGraphic* TTextGraphic::Create(const str& text, unsigned width, unsigned height, unsigned flags,
                                   const char* fontName, unsigned size, const TColor& color) {
  auto* graphic = new TTextGraphic(width, height, flags, fontName, size, color);
  graphic->mText = text;
  // Empty text skips the layout, which leaves mLines empty and the text height 0.
  if (!text.empty()) graphic->RenderText();
  return graphic;
}

void TTextGraphic::Destroy(TTextGraphic* graphic) {
  delete graphic;
}

void TTextGraphic::SetText(const str& text) {
  if (text == mText) return;
  mText = text;
  RenderText();
}

void TTextGraphic::SetTextRect(unsigned width, unsigned height) {
  if (width == mBoxWidth && height == mBoxHeight) return;
  mBoxWidth = width;
  mBoxHeight = height;
  RenderText();
}

void TTextGraphic::SetSize(unsigned size) {
  if (size == mSize) return;
  mSize = size;
  RenderText();
}

void TTextGraphic::SetRotation(float degrees, unsigned originX, unsigned originY) {
  const double radians = degrees * M_PI / 180.0;
  mCos = float(std::cos(radians));
  mSin = float(std::sin(radians));
  // Rounding leaves a full turn with a sine of about -2e-16; snapping gives 360 degrees exactly
  // the values of 0.
  if (std::fabs(mCos - 1) < 0.0001f && std::fabs(mSin) < 0.0001f) {
    mCos = 1;
    mSin = 0;
  }
  mOriginX = int(originX);
  mOriginY = int(originY);
  RenderText();
}

// Picking and measuring start where drawing does: a negative scroll counts as 0.
int TTextGraphic::FirstLine() const {
  return std::max(0, int(mScroll));
}

str TTextGraphic::Pick(const TPoint& point, int lineSpacing) const {
  float y = mTextTop + mVerticalOffset;
  for (size_t i = size_t(FirstLine()); i < mLines.size(); ++i) {
    const TTextLine& line = *mLines[i];
    // The gap above a line belongs to it: with spacing 4, a line of height 16 at y 20 takes 16 up
    // to 36, just where the next one begins.
    if (point.y >= y - lineSpacing && point.y < y + line.mHeight) {
      for (const TTextRun& run : line.mRuns) {
        const float left = line.mAnchorX + run.mXStart + line.mXOffset;
        const float right = line.mAnchorX + run.mXEnd + line.mXOffset;
        // The right edge is exclusive, so touching runs do not both match. The first run hit ends
        // the search even if its link id is empty.
        if (point.x >= left && point.x < right) return run.mLinkId;
      }
    }
    y += lineSpacing + line.mHeight;
  }
  return str();
}

bool TTextGraphic::Rollover(const TPoint* point, int lineSpacing) {
  const str link = point ? Pick(*point, lineSpacing) : str();
  // Link ids are compared, not runs, so moving between two runs of one link is no change.
  if (link == mHoveredLink) return false;
  mHoveredLink = link;
  return true;
}

void TTextGraphic::GetTextBounds(TRect* bounds) const {
  bool any = false;
  int left = 0, right = 0;
  for (size_t i = size_t(FirstLine()); i < mLines.size(); ++i) {
    const TTextLine& line = *mLines[i];
    if (line.mRuns.empty()) continue;
    // Only the outer runs are read, which relies on a line's runs being in left-to-right order.
    const int first = int(line.mAnchorX + line.mRuns.front().mXStart + line.mXOffset);
    const int last = int(line.mAnchorX + line.mRuns.back().mXEnd + line.mXOffset);
    left = any ? std::min(left, first) : first;
    right = any ? std::max(right, last) : last;
    any = true;
  }
  bounds->left = left;
  bounds->right = right;
  // Top and bottom come from the whole text's position and height, not from the lines scanned
  // above.
  bounds->top = mTextTop + int(mVerticalOffset);
  bounds->bottom = bounds->top + mTextHeight;
}

// Adds line heights from the last line upwards until the box overflows. Four lines of 20 in a box
// of 50, unscaled and without spacing, reach 60 at index 1, so the result is 2.
int TTextGraphic::GetMaxScroll(float scale, int lineSpacing) const {
  float sum = 0;
  for (int i = int(mLines.size()) - 1; i >= 0; --i) {
    sum += (mLines[size_t(i)]->mHeight + lineSpacing) * scale;
    if (sum > mBoxHeight) return i + 1;
  }
  return 0;
}
