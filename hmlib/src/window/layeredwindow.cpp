/*
 * Sorts a window's children into layers and switches which of them are visible. Adopting and
 * orphaning keep the layer lists in step with the base class's children, and SetCurrentLayer reads
 * them to choose what to show. The lists hold plain pointers, so an orphaned child must leave
 * every one.
 */
#include "window/layeredwindow.h"

#include <algorithm>

#include "core/debug.h"
#include "window/windowmanager.h"
#include "window/windowspider.h"

TLayeredWindow::TLayeredWindow(unsigned layerCount) : mLayers(layerCount) {}

bool TLayeredWindow::AdoptChild(TWindow* child, bool init) {
  if (!TWindow::AdoptChild(child, init)) return false;
  for (unsigned i = 0; i < mLayers.size(); ++i) {
    if (mCurrentLayer != kAllLayers && static_cast<int>(i) != mCurrentLayer) continue;
    Layer& layer = mLayers[i];
    // Removing first keeps a child that is adopted again from being listed twice.
    layer.remove(child);
    layer.push_front(child);
  }
  return true;
}

void TLayeredWindow::OrphanChild(TWindow* child) {
  TWindow::OrphanChild(child);
  for (Layer& layer : mLayers) layer.remove(child);
}

void TLayeredWindow::SetCurrentLayer(int layer) {
  if (layer == mCurrentLayer) return;
  if (layer < kAllLayers || layer >= static_cast<int>(mLayers.size())) {
    WriteDbg("SetCurrentLayer: no layer %d in a window of %u layers", layer, GetLayerCount());
    return;
  }
  mCurrentLayer = layer;
  TWindowClearFlags hide(~static_cast<uint32_t>(kFlagVisible), false);
  ForEachChild(&hide, false);
  // A window of no layers still accepts kAllLayers, and then there is no layer 0 to read.
  if (!mLayers.empty()) {
    for (TWindow* window : mLayers[layer == kAllLayers ? 0 : layer]) {
      window->SetFlags(window->GetFlags() | kFlagVisible);
    }
  }
  if (TWindowManager* manager = TWindowManager::GetInstance()) manager->InvalidateScreen();
}
