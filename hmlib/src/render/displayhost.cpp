/*
 * Tests the host's mouse position against the display handler's viewport, right and bottom edges
 * excluded; without a handler the answer is false.
 */
#include "render/displayhost.h"

#include "render/gl/gldisplayhandler.h"

TDisplayHost* TDisplayHost::mInstance = nullptr;

bool TDisplayHost::IsMouseInContent() const {
  TGLDisplayHandler* display = TGLDisplayHandler::GetInstance();
  if (!display) return false;
  TPoint mouse = GetMouse();
  int left, top, right, bottom;
  display->GetViewport(&left, &top, &right, &bottom);
  return mouse.x >= left && mouse.x < right && mouse.y >= top && mouse.y < bottom;
}
