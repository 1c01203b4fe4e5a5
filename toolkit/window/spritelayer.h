#pragma once

#include <memory>

#include "toolkit/window/window.h"

class TSprite;
class RSpriteLayer;
TWindow* RSpriteLayerDynamicCreate();

// A window that draws a tree of sprites in its own coordinates and, while shown, keeps the screen
// redrawing every frame so that animated sprites move.
class RSpriteLayer : public RWindow {
  // A kind of window only, not of RWindow or image: casts to those give null.
  HM_CREATABLE_WINDOW(RSpriteLayer, TWindow)

 public:
  RSpriteLayer();
  ~RSpriteLayer() override;

  void Draw() override;
  // The sprite leaves its old parent; the layer's sprites stay sorted by layer.
  void AddSprite(const std::shared_ptr<TSprite>& sprite);
  void RemoveSprite(const std::shared_ptr<TSprite>& sprite);

  const std::shared_ptr<TSprite>& GetRootSprite() const { return mRootSprite; }

 private:
  std::shared_ptr<TSprite> mRootSprite;
};
