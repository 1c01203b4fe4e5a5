/*
 * Adds two overlapping sprites to a layer window, draws frames and reads pixels back to check
 * position, stacking order, removal and the request for further frames.
 */
#include "toolkit/window/spritelayer.h"

#include <gtest/gtest.h>

#include "render/texture.h"
#include "sprite/sprite.h"
#include "toolkitfixture.h"
#include "widget/image.h"

namespace {

class GLSpriteLayerTest : public GLToolkitFixture {};

TEST_F(GLSpriteLayerTest, SpritesDrawInTheLayersCoordinatesAndKeepTheScreenRedrawing) {
  auto* layer =
      Make<RSpriteLayer>("RSpriteLayer { name = 'layer', x = 100, y = 50, w = 200, h = 200 }", "layer");
  EXPECT_EQ(TWindow::GetCast<RSpriteLayer>(layer), layer);
  EXPECT_EQ(TWindow::GetCast<RWindow>(layer), nullptr);
  EXPECT_EQ(TWindow::GetCast<TImage>(layer), nullptr);
  WriteSolidPng("red.png", 20, 20, 0xFF0000FF);
  WriteSolidPng("blue.png", 20, 20, 0x0000FFFF);
  std::shared_ptr<TSprite> red = TSprite::Create(1, TTexture::Get("red.png"));
  std::shared_ptr<TSprite> blue = TSprite::Create(0, TTexture::Get("blue.png"));
  // Row 2 of the matrix holds the translation: 30, 40 in a layer at 100, 50 puts both centres at
  // screen pixel 130, 90.
  red->mDrawSpec.mMatrix(2, 0) = blue->mDrawSpec.mMatrix(2, 0) = 30;
  red->mDrawSpec.mMatrix(2, 1) = blue->mDrawSpec.mMatrix(2, 1) = 40;
  layer->AddSprite(red);
  layer->AddSprite(blue);  // a lower layer: behind the red one although added later
  BeginFrame(0x000000FF);
  EXPECT_TRUE(Near(Pixel(130, 90), Rgba(0xFF0000FF)));
  // The 20-pixel sprites end at x = 140, so 145 shows the background.
  EXPECT_TRUE(Near(Pixel(100 + 45, 50 + 40), Rgba(0x000000FF)));
  EndFrame();
  EXPECT_TRUE(FrameAsksForAnother());
  layer->SetFlags(0);
  EXPECT_FALSE(FrameAsksForAnother()) << "hidden";
  layer->SetFlags(TWindow::kFlagVisible);

  // With red gone, blue showing at the same pixel proves it was drawn underneath.
  layer->RemoveSprite(red);
  BeginFrame(0x000000FF);
  EXPECT_TRUE(Near(Pixel(130, 90), Rgba(0x0000FFFF)));
  EndFrame();
}

}  // namespace
