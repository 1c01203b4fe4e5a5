/*
 * Sizes a window from the bounds of its text before the frame is cut, then draws the frame first
 * and the text over it.
 */
#include "toolkit/frame/split9text.h"

#include "render/renderer.h"
#include "text/textgraphic.h"

TWindow* RSplit9TextDynamicCreate() {
  return new RSplit9Text;
}

void RSplit9Text::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  Initialize(style);
}

void RSplit9Text::InitializeSize(TWindowStyle&) {
  TTextGraphic* graphic = GetTextGraphic();
  if (!graphic) return;
  TRect bounds;
  graphic->GetTextBounds(&bounds);
  const int width = bounds.Width(), height = bounds.Height();
  // A text 100 wide with borders of 10 and a padding of 4 gets a text area of 108 in a window of
  // 120, the same width as GetInnerRect gives: 114 - 6.
  graphic->SetTextRect(unsigned(width + 2 * mPadding), unsigned(height + 2 * mPadding));
  SetWindowSize(uint32_t(width + mX1 + mX2), uint32_t(height + mY1 + mY2));
}

void RSplit9Text::Draw() {
  DrawFrame();
  TTextGraphic* graphic = GetTextGraphic();
  if (!graphic) return;
  TBegin2d scope;
  graphic->Draw(GetInnerRect(), 1, 0, 1, nullptr);
  scope.Done();
}
