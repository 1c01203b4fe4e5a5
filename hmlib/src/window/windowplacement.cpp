// Placing a window from the geometry in its style.
#include "window/window.h"
#include "window/windowmanager.h"
#include "window/windowstyle.h"

namespace {

constexpr int kAbsoluteLimit = 40000;  // positions up to here are plain
constexpr int kCentre = 80000;         // a centred position; sizes up to here are plain
constexpr int kCentredLimit = 106666;  // positions up to here are centred
constexpr int kFar = 160000;           // the far edge

bool Encoded(int position, int size) {
  return size < 0 || size > kCentre || position < 0 || position > kAbsoluteLimit;
}

}  // namespace

void TWindow::Init(TWindowStyle& style) {
  mName = style.GetString("name", "");
  SizeAndPositionFromStyle(style);
}

void TWindow::PostChildrenInit(TWindowStyle& style) {
  if (style.GetBool("fit", false)) FitToChildren();
  SizeAndPositionFromStyle(style);
}

void TWindow::SizeAndPositionFromStyle(TWindowStyle& style) {
  int x = style.GetInt("x", 0);
  int y = style.GetInt("y", 0);
  int w = style.GetInt("w", GetWindowWidth());
  int h = style.GetInt("h", GetWindowHeight());
  if (mParent) {
    if (Encoded(x, w) && mParent->GetWindowWidth() == 0) return;
    if (Encoded(y, h) && mParent->GetWindowHeight() == 0) return;
  }
  // A centred or far-edge window waits until it has a size.
  if ((x < 0 || x > kAbsoluteLimit) && w == 0) return;
  if ((y < 0 || y > kAbsoluteLimit) && h == 0) return;
  const int align = style.GetInt("align", -1);
  const bool alignGiven = align != -1;
  const int bits = alignGiven ? align : 0;
  FixSize(&x, &w, &TWindow::GetWindowWidth, bits & 1, bits & 2, alignGiven);
  FixSize(&y, &h, &TWindow::GetWindowHeight, bits & 4, bits & 8, alignGiven);
  const int32_t width = GetWindowWidth();
  const int32_t height = GetWindowHeight();
  if (mRect.left == 0) {
    mRect.left = x;
    mRect.right = x + width;
  }
  if (mRect.top == 0) {
    mRect.top = y;
    mRect.bottom = y + height;
  }
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
  SetWindowSize(width ? width : w, height ? height : h);
}

void TWindow::FixSize(int* position, int* size, int32_t (TWindow::*dimension)() const, bool centre, bool far,
                      bool alignGiven) const {
  int& p = *position;
  int& s = *size;
  if (p < kAbsoluteLimit || p > kCentredLimit) {
    if (centre) {
      if (s == 0) return;
      p -= s / 2;
    } else if (far) {
      if (s == 0) return;
      p -= s;
    }
  }
  if (!mParent) return;
  const int d = (mParent->*dimension)();
  // A size above kCentre is the parent's size less a margin; with a centred position the window is
  // as large as fits with its centre that far off the middle.
  auto relative = [&] {
    if (p <= kAbsoluteLimit) {
      if (p < 0 && !alignGiven) p += d;
      s = d - (kFar - s) - p;
    } else if (p <= kCentredLimit) {
      const int offset = p - kCentre;
      const int available = d - (kFar - s);
      p = offset < 0 ? 0 : 2 * offset;
      s = offset < 0 ? available + 2 * offset : available - 2 * offset;
    }
    // A far-edge position with a relative size has no sensible meaning: left as it is.
  };
  auto plain = [&] {
    if (p > kCentredLimit) {
      p = d + p - kFar;
    } else if (p > kAbsoluteLimit) {
      p = d / 2 - s / 2 + (p - kCentre);
    } else if (p < 0 && !alignGiven) {
      p += d;
    }
  };
  if (s > kCentre) {
    relative();
  } else if (s >= 0) {
    plain();
  } else {
    s = -s;
    if (s > kCentre) {
      relative();
    } else {
      plain();
      p -= s;
    }
  }
}
