// Laying a text graphic's text out: lines of runs, wrapped at the box width, positions in quarter
// pixels along a line.
#include <algorithm>
#include <cmath>

#include "platform/platform.h"
#include "text/fontdata.h"
#include "text/mvecfont.h"
#include "text/textgraphic.h"
#include "text/textstate.h"

namespace {

// Quarter pixels to whole pixels: rounded half away from zero, then divided toward zero.
int QuarterToPixel(float quarters) {
  return int(std::lround(quarters)) / 4;
}

// One line while it is built.
struct TLineBuilder {
  TTextLine& line;
  float pen = 0;
  // What the next glyph takes back when this one's ink passes its advance. At scale 2, advance 10
  // and maxX 12 add 24 to the pen and leave a carry of -4, so a following plain advance of 10 ends
  // at 40.
  float carry = 0;
  bool firstGlyph = true;
  bool italicBefore = false;
  float italicShift = 0;  // what the current run's start added to the pen for italic
  // Begins as the line's first byte, with penAtSpace 0 meaning that there is no blank to wrap at.
  int lastSpace;
  float penAtSpace = 0;
  // The last '/' of the line with no tag after it, and the pen after it: a word too long for the line
  // (a folder's path) is cut there rather than inside a name.
  int lastSlash = -1;
  float penAtSlash = 0;
  bool ended = false;
  int extraHeight = 0;
  float shift = 0;
  float firstOutline = 0, lastOutline = 0;
  bool alignmentChanged = false;
  int characters = 0;

  TLineBuilder(TTextLine& line, int start) : line(line), lastSpace(start) {}

  // Stores a copy of the run, so later changes must go to line.mRuns.back(). A run with no glyphs
  // gets size 0 and so does not add to the line's height.
  void Close(TTextRun& run, int last, int glyphs) {
    run.mLast = last;
    run.mXEnd = QuarterToPixel(pen);
    if (glyphs == 0) run.mSize = run.mBaseline = 0;
    line.mRuns.push_back(run);
  }

  // Wrapping back: the line keeps the characters up to last, and loses the runs that begin after at.
  void CutBack(TTextRun& run, int glyphs, int at, int last, float penAtCut) {
    // The pen goes back too, because the line's width is taken from it. If the current run began
    // after the cut it is dropped, and the last run kept is shortened instead.
    pen = penAtCut;
    while (!line.mRuns.empty() && line.mRuns.back().mFirst > at) line.mRuns.pop_back();
    if (run.mFirst <= at) {
      Close(run, last, glyphs);
    } else if (!line.mRuns.empty()) {
      line.mRuns.back().mLast = last;
      line.mRuns.back().mXEnd = QuarterToPixel(pen);
    }
  }
  // Wrapping at the last blank: the line keeps only what lies before it.
  void CutAtSpace(TTextRun& run, int glyphs) { CutBack(run, glyphs, lastSpace, lastSpace - 1, penAtSpace); }
  // Wrapping after the last slash, which stays on the line.
  void CutAfterSlash(TTextRun& run, int glyphs) { CutBack(run, glyphs, lastSlash, lastSlash, penAtSlash); }
};

}  // namespace

// Three nested loops build lines, runs and characters. A run ends at a tag, a change of font or
// the end of its line, so it has one style throughout. Wrapping may set position back, and then
// everything that depends on it must go back as well. Without font data the text has no lines and
// no height.
void TTextGraphic::RenderText() {
  mLines.clear();
  mTextHeight = 0;
  TPlatform* platform = TPlatform::GetInstance();
  TFontData* fonts = platform ? platform->GetFontData() : nullptr;
  if (!fonts) return;
  TTextState& state = *mState;
  state.Reset(mFontName, int(mSize), mColor);
  TMvecFont* fallback = fonts->GetMvec(TFontData::kFallbackFile);

  const char* text = mText.c_str();
  const int length = int(mText.length());
  const char* end = text + length;
  int position = 0, total = 0, alignmentOverride = -1;
  bool useFallback = false;
  // The markup state where the last blank was, kept once a tag follows it, for wrapping back there.
  TTextState stateAtSpace;
  bool stateSaved = false, fallbackAtSpace = false, fallbackAtSlash = false;

  while (position < length) {
    auto line = std::make_shared<TTextLine>();
    TLineBuilder b(*line, position);
    stateSaved = false;
    while (position < length && !b.ended) {
      TTextRun run(state, position, useFallback ? fallback : nullptr, *fonts);
      run.mXStart = QuarterToPixel(b.pen);
      b.italicShift = 0;
      if (run.mItalic != b.italicBefore) {
        b.italicShift = run.mScale * (b.italicBefore ? run.mFont->GetAscent() : run.mFont->GetDescent()) / 3;
        b.pen += b.italicShift;
        b.italicBefore = run.mItalic;
      }
      int glyphs = 0;
      for (bool open = true; open;) {
        // Wrapping at the blank reads the tags after it a second time. In "aa <font size='30'>bbb"
        // the font would be pushed twice unless the state from before the tag came back.
        if (text[position] == '<' && b.lastSpace != position && b.penAtSpace != 0 && !stateSaved) {
          stateAtSpace = state;
          stateSaved = true;
        }
        TTextTag tag;
        if (state.ParseTag(text + position, end, &tag)) {
          // No state is saved for a slash, so a cut there must not reach back over a tag.
          b.lastSlash = -1;
          if (tag.cursor && glyphs == 0) b.pen -= b.italicShift;
          // Counted as a glyph so that a line holding nothing but a "br" or a cursor keeps the
          // height of its font.
          if (tag.cursor || tag.endsLine) ++glyphs;
          run.mCursor = tag.cursor;
          // In "<center>Title" the tag ends an empty line of height 0, and "Title" is centred on
          // the next one, since alignmentOverride changes after the finished line is placed.
          b.ended = tag.endsLine || tag.alignment;
          b.alignmentChanged |= tag.alignment;
          b.extraHeight += tag.extraHeight;
          b.Close(run, position - 1, glyphs);
          position += tag.length;
          if (tag.tabPosition != 0) {
            b.pen = float(tag.tabPosition);
            b.line.mRuns.back().mTabPosition = tag.tabPosition;
          }
          break;
        }

        ++glyphs;
        ++b.characters;
        uint32_t code = 0;
        bool plain = false;
        const int size = TTextState::ReadCharacter(text + position, end, &code, &plain);
        if (code == ' ') {
          // Noted before the width check, so a blank that does not fit is itself the place to wrap
          // and is dropped.
          b.lastSpace = position;
          b.penAtSpace = b.pen;
          stateSaved = false;
          fallbackAtSpace = useFallback;
        }
        if (code == '\n' && !plain) {
          b.Close(run, position - 1, glyphs);
          b.ended = true;
          position += size;
          break;
        }
        const int glyph = run.mFont->GetGlyphIndex(code);
        // The primary font takes over again as soon as it has the character. Position stays where
        // it is here and in the switch to the fallback below, so the new run reads the same
        // character again.
        if (run.mPrimaryFont && run.mPrimaryFont->GetGlyphIndex(code) >= 0) {
          useFallback = false;
          b.Close(run, position - 1, glyphs);
          break;
        }
        if (glyph < 0 && fallback->GetGlyphIndex(code) >= 0) {
          useFallback = true;
          b.Close(run, position - 1, glyphs);
          break;
        }
        const float penBefore = b.pen;
        if (glyph >= 0) {
          const float advance = run.mFont->GetGlyphAdvance(glyph), maxX = run.mFont->GetGlyphMaxX(glyph);
          if (maxX > advance) {
            b.pen = b.carry + b.pen + maxX * run.mScale;
            b.carry = run.mScale * (advance - maxX);
          } else {
            b.pen = b.carry + b.pen + advance * run.mScale;
            b.carry = 0;
          }
          // Puts the left edge of the first glyph's ink 4 quarter pixels from the start: at scale
          // 2 and minX 3 the shift is -2, and 6 - 2 = 4.
          if (b.firstGlyph) {
            b.shift = -run.mScale * run.mFont->GetGlyphMinX(glyph) + 4;
            b.pen += b.shift;
            b.firstOutline = run.mOutlineWidth;
            b.firstGlyph = false;
          }
          b.lastOutline = run.mOutlineWidth;
        }

        // The outlines at both ends and one spare pixel must fit as well. In a box of 100 pixels
        // with outlines of 2, the pen may reach 380 quarter pixels.
        if (std::lround((b.firstOutline + 1 + b.lastOutline) * 4 + b.pen) > long(mBoxWidth) * 4) {
          b.ended = true;
          if (b.penAtSpace != 0) {
            b.CutAtSpace(run, glyphs);
            position = b.lastSpace + 1;
            // If nothing was saved, no tag has been read since the blank and the state still fits.
            if (stateSaved) state = stateAtSpace;
            useFallback = fallbackAtSpace;
          } else if (b.lastSlash >= 0 && !mLegacyLineWrap) {
            b.CutAfterSlash(run, glyphs);
            position = b.lastSlash + 1;
            useFallback = fallbackAtSlash;
          } else if (b.lastSpace == position || b.characters == 1 || mLegacyLineWrap) {
            position += size;
            b.Close(run, position - 1, glyphs);
          } else {
            b.pen = penBefore;
            b.Close(run, position - 1, glyphs);
          }
          break;
        }
        // A slash counts once it has fitted, and not as the line's first character, so a path's
        // leading slash is not left alone on a line.
        if (code == '/' && b.characters > 1) {
          b.lastSlash = position;
          b.penAtSlash = b.pen;
          fallbackAtSlash = useFallback;
        }
        position += size;
        if (position >= length) {
          b.Close(run, position - 1, glyphs);
          break;
        }
      }
    }

    for (const TTextRun& run : line->mRuns) {
      line->mHeight = std::max(line->mHeight, run.mSize);
      line->mBaseline = std::max(line->mBaseline, run.mBaseline);
    }
    line->mHeight += b.extraHeight;
    const int alignment = alignmentOverride >= 0 ? alignmentOverride
                          : (mFlags & kCenter)   ? 1
                          : (mFlags & kRight)    ? 2
                                                 : 0;
    const int width = QuarterToPixel(b.pen);
    // Anchor and offset stay apart because drawing scales the offset alone, so the line grows
    // about its anchor. In a box of 200 pixels, a centred line of 60 gets anchor 100 and offset
    // -30 before the shift is added.
    if (alignment == 1) {
      line->mAnchorX = int(mBoxWidth / 2);
      line->mXOffset = -width * 0.5f;
    } else if (alignment == 2) {
      line->mAnchorX = int(mBoxWidth) - int(std::lround(b.lastOutline)) - 1;
      line->mXOffset = float(-width);
    } else {
      line->mAnchorX = int(std::lround(b.firstOutline));
      line->mXOffset = 0;
    }
    line->mXOffset += b.shift / 4 + 0.5f;
    if (b.alignmentChanged) alignmentOverride = state.TopAlignment();
    total += line->mHeight;
    mLines.push_back(line);
  }

  // The total leaves out the line spacing that Draw adds between lines. With a box of 200 and a
  // total of 60, the top is 100 and the offset -30.
  if (mFlags & kVCenter) {
    mTextTop = int(mBoxHeight / 2);
    mVerticalOffset = -total / 2.0f;
  } else if (mFlags & kBottom) {
    mTextTop = int(mBoxHeight);
    mVerticalOffset = float(-total);
  } else {
    mTextTop = 0;
    mVerticalOffset = 0;
  }
  mTextHeight = total;
}
