#include <gtest/gtest.h>

#include "render/drawspec.h"
#include "support/gltest.h"

namespace {

using GLSceneTest = GLTest;

// A frame as the window layer draws one: background, a window with its own viewport and clipping
// rectangle, textured sprites blended into it, one of them straddling the clip.
TEST_F(GLSceneTest, TexturedBlendedClippedQuadsInAFullFrame) {
  std::shared_ptr<TTexture> glass = SolidTexture("glass.png", 64, 64, 0xFFFFFF80);
  std::shared_ptr<TTexture> glow = SolidTexture("glow.png", 16, 16, 0x4000FFFF);
  AddPng("badge.png", 32, 32, [](int x, int y) { return x < 16 && y < 16 ? 0xFF0000FFu : 0x00000000u; });
  std::shared_ptr<TTexture> badge = TTexture::Get("badge.png");
  ASSERT_TRUE(glass && glow && badge);

  TRenderer* renderer = Renderer();
  ASSERT_TRUE(renderer->BeginDraw(false));
  renderer->Begin2d();
  renderer->FillRect(TURect(0, 0, 800, 600), TColor(0, 0, 0.5f, 1));
  renderer->PushViewport(TRect(100, 100, 500, 400));
  renderer->PushClippingRectangle(TURect(150, 150, 450, 350));
  renderer->FillRect(TURect(0, 0, 400, 300), TColor(0.5f, 0.5f, 0.5f, 1));

  // Centred at (50, 50) of the window: half of it lies left of the clip.
  glass->DrawSprite(50, 50, 1, 1, 0, 0);
  TDrawSpec additive(TVec2(200, 100), 1, 2, 0);
  additive.mBlendMode = TRenderer::kBlendAdditiveAlpha;
  glow->DrawSprite(additive);
  // Transparent three quarters let the window show through.
  TDrawSpec corner(TVec2(300, 200), 1, 1, TDrawSpec::kUseCentre);
  corner.mBlendMode = TRenderer::kBlendNormal;
  badge->DrawSprite(corner);
  renderer->PopClippingRectangle();
  renderer->PopViewport();
  renderer->End2d();

  const TColor32 background(0, 0, 128, 255), window(128, 128, 128, 255);
  EXPECT_EQ(mDisplay.Pixel(50, 50), background);
  EXPECT_EQ(mDisplay.Pixel(120, 120), background);  // in the viewport, outside the clip
  EXPECT_TRUE(Near(mDisplay.Pixel(160, 160), TColor32(191, 191, 191, 191)));  // glass over grey
  EXPECT_EQ(mDisplay.Pixel(140, 160), background);                            // glass cut by the clip
  EXPECT_TRUE(Near(mDisplay.Pixel(300, 200), TColor32(191, 127, 255, 255)));  // glow added
  EXPECT_EQ(mDisplay.Pixel(317, 200), window);
  EXPECT_EQ(mDisplay.Pixel(400, 300), Rgba(0xFF0000FF));
  EXPECT_EQ(mDisplay.Pixel(415, 315), Rgba(0xFF0000FF));
  EXPECT_EQ(mDisplay.Pixel(420, 320), window);  // the badge's transparent part
  EXPECT_EQ(mDisplay.Pixel(460, 300), background);
  renderer->EndDraw(true);
  EXPECT_FALSE(renderer->InDraw());
}

}  // namespace
