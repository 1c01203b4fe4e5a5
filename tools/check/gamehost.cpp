/*
 * Installs the display host for the object's lifetime, and frees the dish lists before removing
 * it.
 */
#include "gamehost.h"

#include "game/kitchen/recipetab.h"
#include "render/renderer.h"

TGameHost::TGameHost() : mDisplay(std::make_unique<TNullDisplayHost>()) {
  TDisplayHost::SetInstance(mDisplay.get());
}

TGameHost::~TGameHost() {
  RRecipeTab::DeleteDishLists();
  TDisplayHost::SetInstance(nullptr);
  TRenderer::ShutDown();
}
