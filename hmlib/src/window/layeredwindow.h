#pragma once

#include <list>
#include <vector>

#include "window/window.h"

// A window whose children are sorted into a fixed number of layers, one of which is shown at a time.
// Children adopted while the current layer is kAllLayers belong to every layer.
class TLayeredWindow : public TWindow {
  HM_CLASS(TLayeredWindow, TWindow)

 public:
  static constexpr int kAllLayers = -1;

  explicit TLayeredWindow(unsigned layerCount);

  // The child joins the current layer (every layer for kAllLayers).
  bool AdoptChild(TWindow* child, bool init) override;
  void OrphanChild(TWindow* child) override;

  // Hides every child, then shows the windows of the layer (layer 0 for kAllLayers). Selecting the
  // current layer changes nothing; a layer out of range is refused.
  void SetCurrentLayer(int layer);
  int GetCurrentLayer() const { return mCurrentLayer; }
  unsigned GetLayerCount() const { return static_cast<unsigned>(mLayers.size()); }

 private:
  using Layer = std::list<TWindow*>;

  int mCurrentLayer = 0;
  std::vector<Layer> mLayers;
};
