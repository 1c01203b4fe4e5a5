#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/str.h"
#include "window/window.h"

class TCredits;
class TTextGraphic;
TWindow* TCreditsDynamicCreate();

// The credits: the lines of a credits file in a left and a right column (a role and a name, split at
// "|") and a centred column (every other line), headers between "[" and "]" in a colour of their own,
// rising in an endless loop after an optional pause. Its style keys: "font", "fontsize" (also the line
// height), "columngap", "columnwidth", "time" (ms for one loop), "intropause" (ms), "fontcolor",
// "headercolor" and "file".
class TCredits : public TWindow {
  HM_CREATABLE_WINDOW(TCredits, TWindow)

 public:
  static constexpr int kDefaultFontSize = 16;
  static constexpr int kAnimationInterval = 16;

  TCredits() = default;
  ~TCredits() override;

  // Reads the style and lays out the columns. A font size or loop time of 0 is refused with a message:
  // the window then shows nothing.
  void Init(TWindowStyle& style) override;
  // Redraws every step.
  bool OnTaskAnimate() override;
  void Draw() override;

  // One part of a credits line as column text: "[" and "]" become the header colour's font tags, every
  // other character stays as it is.
  static str CreateCreditLine(const str& text, const str& colorText);

  // The scroll position, in lines, at that many ms after the first draw.
  float GetScrollAt(uint32_t elapsed) const;
  int GetLoopHeight() const { return mLoopHeight; }
  const TTextGraphic* GetColumn(int index) const { return mColumns[index]; }

 private:
  // Reads the file into the three columns, pads them with a window's height of empty lines, doubles
  // them for a seamless loop and makes their text graphics.
  void InitializeColumnText();

  enum { kLeft = 0, kRight = 1, kCentre = 2 };
  TTextGraphic* mColumns[3] = {};
  uint32_t mStartTime = 0;
  bool mStarted = false;
  int mLoopHeight = 0;
  str mFont;
  unsigned mFontSize = kDefaultFontSize;
  int mColumnGap = 0;
  int mColumnWidth = 0;
  uint32_t mTime = 0;
  uint32_t mIntroPause = 0;
  TColor mFontColor{1, 1, 1, 1};
  TColor mHeaderColor{1, 1, 1, 1};
  str mHeaderColorText;
  str mFileName;
};
