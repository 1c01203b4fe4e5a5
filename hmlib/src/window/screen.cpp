/*
 * Marks the bottom window as opaque and clears the viewport when it is the top modal window.
 */
#include "window/screen.h"

#include "core/color.h"
#include "render/renderer.h"
#include "window/windowmanager.h"

TScreen::TScreen() {
  SetFlags(GetFlags() | kFlagOpaque);
}

void TScreen::Draw() {
  TWindowManager* manager = TWindowManager::GetInstance();
  // Under another modal window the fill is skipped, as it is without a manager.
  if (!manager || manager->GetTopModalWindow() != this) return;
  TRenderer* renderer = TRenderer::GetInstance();
  TRect viewport;
  renderer->GetViewport(&viewport);
  // The rectangle takes the viewport's size but starts at zero, wherever the viewport lies.
  renderer->FillRect(TURect(0, 0, viewport.Width(), viewport.Height()), TColor(0, 0, 0, 0), nullptr);
}
