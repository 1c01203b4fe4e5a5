#pragma once

#include "toolkit/frame/split9.h"
#include "widget/text.h"

class RSplit9Text;
TWindow* RSplit9TextDynamicCreate();

// A text window inside a nine-slice frame sized to its text plus the borders (speech bubbles, labels):
// the text is laid out in the frame's inner area, which the padding widens into the borders.
class RSplit9Text : public TText, public KSplit9 {
  // A kind of window, not of text window: casts to TText give null.
  HM_CREATABLE_WINDOW(RSplit9Text, TWindow)

 public:
  RSplit9Text() : TText(false), KSplit9(this) {}

  // Sizes and cuts the frame once the children exist; the text is laid out by then.
  void PostChildrenInit(TWindowStyle& style) override;
  // The frame, then the text in the inner area, opaque and without extra line spacing.
  void Draw() override;
  void InitializeSize(TWindowStyle& style) override;
};
