// How a window draws itself and its children.
#include <algorithm>

#include "render/renderer.h"
#include "window/window.h"

namespace {

// The part of the window's screen rectangle inside the clipping rectangle; empty when none is.
TURect Visible(const TURect& clip, const TRect& window) {
  const int64_t left = std::max<int64_t>(clip.left, window.left);
  const int64_t top = std::max<int64_t>(clip.top, window.top);
  const int64_t right = std::min<int64_t>(clip.right, window.right);
  const int64_t bottom = std::min<int64_t>(clip.bottom, window.bottom);
  if (right <= left || bottom <= top) return TURect();
  return TURect(left, top, right, bottom);
}

}  // namespace

bool TWindow::DoDraw(EDrawMode mode) {
  if (!IsVisible()) return false;
  TRenderer* renderer = TRenderer::GetInstance();
  TRect screen;
  GetWindowRect(&screen);
  const TURect clip = Visible(renderer->GetClippingRectangle(), screen);
  if (clip.IsEmpty()) return true;
  renderer->PushViewport(screen);
  renderer->PushClippingRectangle(clip);
  Draw();
  for (auto it = mChildren.rbegin(); it != mChildren.rend(); ++it) {
    // The window manager draws modal windows above the window they belong to.
    if (!((*it)->mFlags & kFlagModal)) (*it)->DoDraw(mode);
  }
  PostDraw();
  renderer->PopViewport();
  renderer->PopClippingRectangle();
  return true;
}
