#pragma once

#include <vector>

#include "core/color.h"
#include "core/str.h"

class TFontData;
class TMvecFont;
class TTextState;

// A stretch of one line in one style: bytes first to last of the text.
struct TTextRun {
  // A run in the style of the state's top, from byte first; with a fallback font, that font draws it
  // and the font the markup names becomes the primary font.
  TTextRun(const TTextState& state, int first, TMvecFont* fallback, TFontData& fonts);

  TMvecFont* mFont;
  float mScale;   // quarter pixels a font unit
  int mSize;      // pixels
  int mBaseline;  // quarter pixels below the line top
  TMvecFont* mPrimaryFont = nullptr;
  TColor mColor;
  bool mBold, mItalic, mUnderline, mCursor = false;
  int mFirst, mLast = kOpen;   // a run whose last is below its first holds no characters
  int mXStart = 0, mXEnd = 0;  // pixels from the line's x offset
  str mLinkId;
  TColor mLinkColor;    // the colour while its link is hovered
  float mOutlineWidth;  // pixels; 0 = none
  TColor mOutlineColor;
  int mTabPosition = 0;  // quarter pixels; 0 = none

  static constexpr int kOpen = -2;
};

struct TTextLine {
  int mHeight = 0;     // pixels
  int mBaseline = 0;   // quarter pixels below the line top
  int mAnchorX = 0;    // pixels
  float mXOffset = 0;  // pixels from the anchor
  std::vector<TTextRun> mRuns;
};
