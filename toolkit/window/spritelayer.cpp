/*
 * Owns one root sprite for the layer's whole life and draws its tree over the window's own
 * background and picture.
 */
#include "toolkit/window/spritelayer.h"

#include "render/drawspec.h"
#include "render/renderer.h"
#include "sprite/sprite.h"
#include "toolkit/util/util.h"

TWindow* RSpriteLayerDynamicCreate() {
  return new RSpriteLayer;
}

RSpriteLayer::RSpriteLayer() : mRootSprite(TSprite::Create(0)) {}

RSpriteLayer::~RSpriteLayer() = default;

void RSpriteLayer::Draw() {
  RWindow::Draw();
  TBegin2d scope;
  mRootSprite->Draw(TDrawSpec(TVec2(), 1, 1, 0), -1);
  scope.Done();
  // Each draw asks for another, which keeps the animation running without a timer.
  RUtil::InvalidateScreen();
}

void RSpriteLayer::AddSprite(const std::shared_ptr<TSprite>& sprite) {
  mRootSprite->AddChild(sprite);
}

void RSpriteLayer::RemoveSprite(const std::shared_ptr<TSprite>& sprite) {
  mRootSprite->RemoveChild(sprite);
}
