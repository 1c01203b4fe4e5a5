/*
 * Turns the current markup style into a run with a font, a scale from font units to quarter
 * pixels, and a baseline.
 */
#include "text/textrun.h"

#include <cmath>

#include "text/fontdata.h"
#include "text/mvecfont.h"
#include "text/textstate.h"

TTextRun::TTextRun(const TTextState& state, int first, TMvecFont* fallback, TFontData& fonts)
    : mFont(fallback ? fallback : fonts.GetMvec(state.TopFont().face)),
      mSize(state.TopFont().size),
      mColor(state.TopFont().color),
      mBold(state.mBold),
      mItalic(state.mItalic),
      mUnderline(state.mUnderline),
      mFirst(first),
      mLinkId(state.mLinkId),
      mLinkColor(state.mLinkColor),
      mOutlineWidth(state.mOutlineWidth),
      mOutlineColor(state.mOutlineColor) {
  if (fallback) mPrimaryFont = fonts.GetMvec(state.TopFont().face);
  // With a line percent of 1, size 20 and a height of 40 units give a scale of 20 * 4 / 40 = 2.
  const float height = mFont->GetAscent() + mFont->GetDescent();
  // A font without glyphs has no height; its characters all come from the fallback font.
  mScale = height > 0 ? TMvecFont::GetLinePercent() * mSize * 4 / height : 0.0f;
  if (state.TopFont().face.find("wideface") != str::npos) mScale *= 0.7f;
  // Must follow the last change to mScale, which it uses.
  mBaseline = int(mScale * (mFont->GetAscent() + mFont->GetLeading(true)));
}
