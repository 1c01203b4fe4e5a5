/*
 * Checks what BeginRenderTarget leaves in a texture for each mode, with a real GL context and
 * pixel reads. A test prepares a texture, draws between BeginRenderTarget and EndRenderTarget, and
 * only then locks the texture to compare pixels. The frame buffer is part of the input: two modes
 * start from its contents, while others start from the texture's own pixels. Expected values
 * therefore depend on what was cleared or filled before the target began.
 */
#include <gtest/gtest.h>

#include "render/gl/glapi.h"
#include "support/gltest.h"

namespace {

class GLRenderTargetTest : public GLTest {
 protected:
  // A 64x32 texture with alpha whose pixels are all the colour.
  std::shared_ptr<TTexture> Target(TColor32 color) {
    std::shared_ptr<TTexture> texture = TTexture::Create(64, 32, true);
    TColor32* pixels;
    unsigned pitch;
    if (!texture || !texture->Lock(&pixels, &pitch)) return nullptr;
    // The pitch counts pixels, not bytes, and may exceed the width, so the fill covers any padding
    // at the row ends too.
    std::fill_n(pixels, size_t(pitch) * texture->GetHeight(), color);
    texture->Unlock();
    return texture;
  }
  static TColor32 At(const std::shared_ptr<TTexture>& texture, int x, int y) {
    TColor32* pixels;
    unsigned pitch;
    if (!texture->Lock(&pixels, &pitch)) return TColor32();
    // Rows are a pitch apart, not a width: with a pitch of 64, (63, 31) is element 31 * 64 + 63 =
    // 2047.
    const TColor32 pixel = pixels[size_t(y) * pitch + x];
    texture->Unlock();
    return pixel;
  }
  // Draws into the texture in the mode: a red square at target (0, 0)-(10, 10) and a green quad at
  // (20, 20)-(30, 30) with alpha 0.5, over a frame buffer holding blue with alpha 0x80.
  void DrawInto(const std::shared_ptr<TTexture>& texture, TRenderer::ERenderTargetMode mode) {
    // The clear has to come before BeginRenderTarget, because this blue is what the frame buffer
    // modes take as their background.
    mDisplay.Clear(Rgba(0x0000FF80));
    TRenderer* renderer = Renderer();
    // A failed assertion leaves only this helper; the calling test goes on to its own pixel
    // checks.
    ASSERT_TRUE(renderer->BeginRenderTarget(texture, mode));
    renderer->Begin2d();
    renderer->FillRect(TURect(0, 0, 10, 10), TColor(1, 0, 0, 1));
    Quad<> quad(20, 20, 30, 30, Rgba(0x00FF0080));
    renderer->DrawVertices(TRenderer::kTriangleFan, quad.set);
    renderer->End2d();
    renderer->EndRenderTarget();
  }
};

TEST_F(GLRenderTargetTest, TargetIsTheTopLeftRegionUnmirrored) {
  std::shared_ptr<TTexture> texture = TTexture::Create(256, 128, true);
  ASSERT_TRUE(Renderer()->BeginRenderTarget(texture, TRenderer::kRenderTargetOpaque));
  GLint box[4];
  glGetIntegerv(GL_VIEWPORT, box);
  // GL gives x, y, width and height, so the TRects here merely carry four numbers to compare. GL
  // counts y from the bottom: in a frame 600 high, a 128-high region at the top starts at 600 -
  // 128 = 472.
  EXPECT_EQ(TRect(box[0], box[1], box[2], box[3]), TRect(0, 472, 256, 128));
  Renderer()->EndRenderTarget();
  glGetIntegerv(GL_VIEWPORT, box);
  EXPECT_EQ(TRect(box[0], box[1], box[2], box[3]), TRect(0, 0, 800, 600));
  glGetIntegerv(GL_SCISSOR_BOX, box);
  EXPECT_EQ(TRect(box[0], box[1], box[2], box[3]), TRect(0, 0, 800, 600));
}

TEST_F(GLRenderTargetTest, FrameBufferModesStartFromTheScreen) {
  struct Case {
    TRenderer::ERenderTargetMode mode;
    uint8_t backgroundAlpha;
  };
  for (const Case& c :
       {Case{TRenderer::kRenderTargetOpaque, 255}, Case{TRenderer::kRenderTargetKeepAlpha, 0x80}}) {
    SCOPED_TRACE(c.mode);
    // White appears in none of the expected results, so any texture pixel that survived the start
    // from the screen would show.
    std::shared_ptr<TTexture> texture = Target(Rgba(0xFFFFFFFF));
    DrawInto(texture, c.mode);
    EXPECT_EQ(At(texture, 0, 0), Rgba(0xFF0000FF));
    EXPECT_EQ(At(texture, 9, 9), Rgba(0xFF0000FF));
    // The square's far edge is exclusive: (9, 9) is its last pixel and (10, 10) already
    // background.
    EXPECT_EQ(At(texture, 10, 10), TColor32(0, 0, 255, c.backgroundAlpha));
    EXPECT_EQ(At(texture, 63, 31), TColor32(0, 0, 255, c.backgroundAlpha));
    const TColor32 blended = At(texture, 25, 25);
    // Source alpha 128/255 gives green 128 and leaves blue 255 * 127/255 = 127. Where alpha is
    // kept, 128 blended over 128 by the same weights stays 128.
    EXPECT_TRUE(Near(blended, TColor32(0, 128, 127, c.mode == TRenderer::kRenderTargetOpaque ? 255 : 128)));
  }
}

TEST_F(GLRenderTargetTest, TextureModesStartFromTheTexturesPixels) {
  for (TRenderer::ERenderTargetMode mode :
       {TRenderer::kRenderTargetFromTextureOpaque, TRenderer::kRenderTargetFromTexture}) {
    SCOPED_TRACE(mode);
    std::shared_ptr<TTexture> texture = Target(Rgba(0xFFFF0040));
    TColor32* pixels;
    unsigned pitch;
    ASSERT_TRUE(texture->Lock(&pixels, &pitch));
    // A vertical flip would move this single cyan pixel to (63, 0), a horizontal one to (0, 31).
    pixels[31 * pitch + 63] = Rgba(0x00FFFF40);  // the image's bottom-right corner stays where it is
    texture->Unlock();
    DrawInto(texture, mode);
    const uint8_t alpha = mode == TRenderer::kRenderTargetFromTexture ? 0x40 : 0xFF;
    EXPECT_EQ(At(texture, 0, 0), Rgba(0xFF0000FF));
    EXPECT_EQ(At(texture, 10, 10), TColor32(255, 255, 0, alpha));
    EXPECT_EQ(At(texture, 63, 31), TColor32(0, 255, 255, alpha));
    EXPECT_EQ(At(texture, 62, 31), TColor32(255, 255, 0, alpha));
  }
}

TEST_F(GLRenderTargetTest, AlphaOnlyModeAccumulatesAlphaAndKeepsColour) {
  std::shared_ptr<TTexture> texture = Target(Rgba(0x12345600));
  std::shared_ptr<TTexture> quarter = SolidTexture("quarter.png", 4, 4, 0xFFFFFF40);
  ASSERT_TRUE(texture && quarter);
  TRenderer* renderer = Renderer();
  ASSERT_TRUE(renderer->BeginRenderTarget(texture, TRenderer::kRenderTargetAlphaOnly));
  renderer->Begin2d();
  renderer->FillRect(TURect(0, 0, 10, 10), TColor(1, 1, 1, 0.25f));
  Quad<> untextured(20, 0, 30, 10, Rgba(0xFFFFFF80));
  renderer->DrawVertices(TRenderer::kTriangleFan, untextured.set);
  Quad<> overlapping(25, 0, 35, 10, Rgba(0xFFFFFF40));
  renderer->DrawVertices(TRenderer::kTriangleFan, overlapping.set);
  renderer->SetTexture(quarter);
  Quad<> textured(40, 0, 50, 10, Rgba(0xFFFFFF80));
  renderer->DrawVertices(TRenderer::kTriangleFan, textured.set);
  GLint source, destination;
  // Read before EndRenderTarget, while the mode is in force. A destination factor of one keeps
  // what is already there, so overlapping draws add up.
  glGetIntegerv(GL_BLEND_SRC, &source);
  glGetIntegerv(GL_BLEND_DST, &destination);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_EQ(destination, GL_ONE);
  renderer->SetTexture(nullptr);
  renderer->End2d();
  renderer->EndRenderTarget();

  EXPECT_TRUE(Near(At(texture, 5, 5), TColor32(0x12, 0x34, 0x56, 64)));
  EXPECT_TRUE(Near(At(texture, 22, 5), TColor32(0x12, 0x34, 0x56, 128)));
  // Both untextured quads cover x = 27, giving 128 + 64 = 192.
  EXPECT_TRUE(Near(At(texture, 27, 5), TColor32(0x12, 0x34, 0x56, 192)));
  // Texture alpha 64 and vertex alpha 128 are added, giving 192; modulating them would give about
  // 32.
  EXPECT_TRUE(Near(At(texture, 45, 5), TColor32(0x12, 0x34, 0x56, 192)));
  EXPECT_EQ(At(texture, 60, 20), TColor32(0x12, 0x34, 0x56, 0));
  GLint envMode;
  // The texture environment must be back at modulate once the target has ended, or later textured
  // draws would combine differently.
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &envMode);
  EXPECT_EQ(envMode, GL_MODULATE);
}

}  // namespace
