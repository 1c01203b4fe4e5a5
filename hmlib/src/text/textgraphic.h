#pragma once

#include <memory>
#include <vector>

#include "core/color.h"
#include "core/rect.h"
#include "core/str.h"
#include "text/textrun.h"

class TFontData;
class THmMiniVecDraw;
class TMvecFont;
class TTextState;
class TTexture;

// A piece of marked-up text laid out into lines inside a box and drawn with vector fonts. The text is
// UTF-8; tags in angle brackets switch fonts, sizes, colours, bold, italic, underline and outlines,
// align lines, set tab positions, break lines, mark links and place a cursor; a backslash makes the next
// character plain text. The text is laid out again whenever the text, the box or the rotation changes.
// Fonts and the rasteriser are the platform's.
class TTextGraphic {
 public:
  // Flags: horizontal alignment of lines, vertical placement of the text in the box.
  enum : unsigned { kCenter = 1, kRight = 2, kVCenter = 4, kBottom = 8 };

  // An empty font name selects the built-in font.
  static TTextGraphic* Create(const str& text, unsigned width, unsigned height, unsigned flags,
                              const char* fontName, unsigned size, const TColor& color);
  static void Destroy(TTextGraphic* graphic);

  void SetText(const str& text);
  void SetTextRect(unsigned width, unsigned height);
  // The size the text starts in (markup may change it); the text is laid out again in it.
  void SetSize(unsigned size);
  void SetRotation(float degrees, unsigned originX, unsigned originY);

  // Draws the visible lines into the rectangle, on screen (inside 2D drawing) when target is empty, or
  // into the target's pixels. The scale multiplies sizes, the spacing adds pixels between lines.
  void Draw(const TRect& rect, float scale, int lineSpacing, float alpha, std::shared_ptr<TTexture> target);
  // The link id of the run under a point in box coordinates; empty when none.
  str Pick(const TPoint& point, int lineSpacing) const;
  // Makes the link under the point (none for null) the hovered one, drawn in its link colour; true when
  // that changed.
  bool Rollover(const TPoint* point, int lineSpacing);
  // The rectangle covered by the runs from the scroll line on.
  void GetTextBounds(TRect* bounds) const;
  int GetLineCount() const { return int(mLines.size()); }
  // The smallest first line from which all the remaining lines fit the box height; 0 when all fit.
  int GetMaxScroll(float scale, int lineSpacing) const;
  void RenderText();

  const str& GetText() const { return mText; }
  // The face and size the text starts in; markup may change them.
  const str& GetFontName() const { return mFontName; }
  unsigned GetSize() const { return mSize; }
  const std::vector<std::shared_ptr<TTextLine>>& GetLines() const { return mLines; }

  // The first line drawn, fractions allowed; callers set it directly.
  float mScroll = 0;
  // Cut a word too long for the box after the character that overflows, not before it.
  static bool mLegacyLineWrap;

 private:
  TTextGraphic(unsigned width, unsigned height, unsigned flags, const char* fontName, unsigned size,
               const TColor& color);
  ~TTextGraphic();

  void DrawLine(const TTextLine& line, float lineY, float left, float startY, float scale, float alpha,
                const std::shared_ptr<TTexture>& target);
  int FirstLine() const;

  str mText;
  std::unique_ptr<TTextState> mState;
  int mTextTop = 0;
  int mTextHeight = 0;
  unsigned mBoxWidth, mBoxHeight;
  float mCos = 1, mSin = 0;
  int mOriginX = 0, mOriginY = 0;
  std::vector<std::shared_ptr<TTextLine>> mLines;
  str mFontName;
  unsigned mSize;
  TColor mColor;
  float mVerticalOffset = 0;
  str mHoveredLink;
  unsigned mFlags;
};
