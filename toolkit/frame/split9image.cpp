/*
 * Creates the two frame windows and sets their size, which Initialize asks for before it cuts the
 * image, so the slices fit the result.
 */
#include "toolkit/frame/split9image.h"

#include <algorithm>

#include "window/windowstyle.h"

TWindow* KSplit9ImageDynamicCreate() {
  return new KSplit9Image;
}

TWindow* RSplit9ExpanderDynamicCreate() {
  return new RSplit9Expander;
}

void KSplit9Image::PostChildrenInit(TWindowStyle& style) {
  TWindow::PostChildrenInit(style);
  Initialize(style);
}

void KSplit9Image::InitializeSize(TWindowStyle& style) {
  SetWindowSize(uint32_t(style.GetInt("w", 0)), uint32_t(style.GetInt("h", 0)));
}

void RSplit9Expander::InitializeSize(TWindowStyle& style) {
  KSplit9Image::InitializeSize(style);
  int right = 0, bottom = 0;
  for (const TWindow* child : GetChildren()) {
    TRect rect;
    child->GetWindowRect(&rect);
    ScreenToClient(&rect);
    right = std::max(right, rect.right);
    bottom = std::max(bottom, rect.bottom);
  }
  // Children reaching to 100, with a border of 12 and a padding of 4, give a width of 108, which
  // puts the inner area's right edge at 100.
  if (right >= 1 && bottom >= 1)
    SetWindowSize(uint32_t(right + mX2 - mPadding), uint32_t(bottom + mY2 - mPadding));
}
