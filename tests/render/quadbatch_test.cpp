/*
 * Draws the same long frame twice, once with the handler flushed after the sprite and vertex draws
 * and once without, and compares the two results pixel by pixel. DrawFrame strings together the
 * situations in which gathered quads could come out wrong: changes of texture, blend mode, clip,
 * viewport or culling, other primitives in between, textures altered after use, and a batch that
 * overflows. The flushed frame is the reference, so no expected colours are written down. Both
 * runs share one renderer, so state changed on the way is put back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "render/drawspec.h"
#include "support/gltest.h"

namespace {

// Quads are gathered and drawn together; a frame must come out exactly as when every quad is drawn on
// its own.
class GLQuadBatchTest : public GLTest {
 protected:
  // GLTest is set up first, as textures in video memory are refused without a display.
  void SetUp() override {
    GLTest::SetUp();
    // One stripe colour is half transparent (alpha 0x80) and the other opaque, so a wrong drawing
    // order changes the blended result.
    AddPng("stripes.png", 32, 32,
           [](int x, int y) { return (x / 4 + y / 8) % 2 ? 0xE0403080u : 0x30C0F0FFu; });
    AddPng("disc.png", 16, 16, [](int x, int y) {
      const int dx = x - 8, dy = y - 8;
      // Covers the pixels less than 7 from the centre. Subtracting x * 8 touches only the alpha
      // byte, which falls from 239 at x = 2 to 143 at x = 14.
      return dx * dx + dy * dy < 49 ? 0xFFD000FFu - uint32_t(x * 8) : 0x00000000u;
    });
    mStripes = TTexture::Get("stripes.png");
    mDisc = TTexture::Get("disc.png");
    mCanvas = TTexture::Create(64, 64, true);
    ASSERT_TRUE(mStripes && mDisc && mCanvas);
  }

  // A frame of every kind of drawing, with after() run behind every draw call.
  std::vector<TColor32> DrawFrame(const std::function<void()>& after) {
    TRenderer* renderer = Renderer();
    // FillRect is called directly further down, without after(), so in both runs it has to keep
    // its place among the quads by itself.
    auto sprite = [&](const std::shared_ptr<TTexture>& texture, const TDrawSpec& spec) {
      texture->DrawSprite(spec);
      after();
    };
    auto draw = [&](TRenderer::EDrawType type, const TVertexSet& set) {
      renderer->DrawVertices(type, set);
      after();
    };

    // A render target drawn from quads, then used as a sprite.
    EXPECT_TRUE(renderer->BeginRenderTarget(mCanvas, TRenderer::kRenderTargetKeepAlpha));
    // The target is finished before BeginDraw, because a render target is refused inside an open
    // frame.
    renderer->Begin2d();
    renderer->FillRect(TURect(0, 0, 64, 64), TColor(0.2f, 0.1f, 0.3f, 1));
    for (int i = 0; i < 6; ++i) sprite(mDisc, TDrawSpec(TVec2(8.0f + 9 * i, 12.0f + 7 * i), 0.9f, 1, 0));
    renderer->End2d();
    renderer->EndRenderTarget();

    EXPECT_TRUE(renderer->BeginDraw(false));
    mDisplay.Clear(Rgba(0x102030FF));
    renderer->Begin2d();
    renderer->FillRect(TURect(0, 0, 800, 300), TColor(0.3f, 0.3f, 0.35f, 1));

    // Overlapping, turned, scaled, mirrored and cut sprites from alternating textures, in every blend mode.
    const TRenderer::EBlendMode modes[] = {TRenderer::kBlendNormal, TRenderer::kBlendAdditiveAlpha,
                                           TRenderer::kBlendMultiply, TRenderer::kBlendSubtractive,
                                           TRenderer::kBlendOpaque};
    // The different moduli mix the features in changing combinations, and both runs get the same
    // sequence because nothing is random.
    for (int i = 0; i < 120; ++i) {
      TDrawSpec spec(TVec2(float(20 + (i * 37) % 760), float(20 + (i * 53) % 560)), 0.4f + (i % 5) * 0.15f,
                     0.5f + (i % 4) * 0.5f, i % 3 == 0 ? TDrawSpec::kMirrorHorizontal : 0u);
      spec.mMatrix.Rotate(float(i % 7) * 0.3f);
      if (i % 11 == 0) {
        spec.mFlags |= TDrawSpec::kUseSourceRect;
        spec.mSourceRect = TRect(4, 4, 20, 28);
      }
      if (i % 4 == 0) spec.mColor = TColor(1, 0.5f, 0.25f, 1);
      // Sprites 0, 9, 18, 27 and 36 go through the five modes in order, and 45 starts again with
      // the first.
      if (i % 9 == 0) spec.mBlendMode = modes[(i / 9) % 5];
      // Sprites 10, 11 and 12 use the canvas, the stripes and the disc, so neighbours in the
      // sequence seldom share a texture.
      sprite(i % 5 == 0 ? mCanvas : i % 2 ? mStripes : mDisc, spec);
    }
    renderer->SetBlendMode(TRenderer::kBlendNormal);

    // Untextured quads of every vertex kind, under a viewport and a clip that change between them.
    renderer->SetTexture(nullptr);
    renderer->PushViewport(TRect(-30, 250, 500, 520));
    renderer->PushClippingRectangle(TURect(40, 270, 460, 500));
    Quad<> transformed(10, 10, 200, 120, Rgba(0xFF000080));
    draw(TRenderer::kTriangleFan, transformed.set);
    Quad<TLitVert> lit(100, 40, 260, 200, Rgba(0x00FF0080));
    draw(TRenderer::kTriangleFan, lit.set);
    Quad<TPreScaledTransformedLitVert> preScaled(0, 240, 300, 400, Rgba(0x0000FF80));
    draw(TRenderer::kTriangleFan, preScaled.set);
    // The same vertices were drawn above under the wider clip. Quads still waiting must be drawn
    // under the clip they were issued with, not this one.
    renderer->PushClippingRectangle(TURect(100, 300, 300, 400));
    draw(TRenderer::kTriangleFan, transformed.set);
    renderer->PopClippingRectangle();
    draw(TRenderer::kTriangleFan, lit.set);
    renderer->PopClippingRectangle();
    renderer->PopViewport();

    // Other primitives between quads, with a texture selected.
    renderer->SetTexture(mStripes);
    Quad<> before(500, 320, 600, 420, Rgba(0xFFFFFFC0));
    draw(TRenderer::kTriangleFan, before.set);
    TTransformedLitVert line[3];
    const float points[3][2] = {{480, 310}, {620, 430}, {700, 330}};
    for (int i = 0; i < 3; ++i) {
      line[i].pos = TVec3(points[i][0], points[i][1], 0.1f);
      line[i].diffuse = Rgba(0xFFFF00FF);
    }
    TVertexSet lineSet(line, 3);
    // A line strip cannot join a batch of quads, so the quad before it has to be drawn first and
    // the later ones on top.
    draw(TRenderer::kLineStrip, lineSet);
    Quad<> indexed(560, 360, 680, 460, Rgba(0xFFFFFF80));
    // Two triangles, 0-1-2 and 0-2-3, cover the same area as the fan.
    const unsigned short indices[6] = {0, 1, 2, 0, 2, 3};
    renderer->DrawIndexedVertices(TRenderer::kTriangleList, indexed.set, indices, 6);
    after();
    Quad<> after1(620, 400, 720, 500, Rgba(0xFFFFFFFF));
    draw(TRenderer::kTriangleFan, after1.set);

    // Culling: a quad wound clockwise on screen, then one wound the other way.
    renderer->SetCullMode(TRenderer::kCullCounterClockwise);
    Quad<> clockwise(300, 500, 360, 560, Rgba(0xFFFFFFFF));
    draw(TRenderer::kTriangleFan, clockwise.set);
    // Swapping the left and right edges reverses the winding, so culling treats this quad
    // differently from the last.
    Quad<> counter(360, 500, 300, 560, Rgba(0x80FF80FF));
    draw(TRenderer::kTriangleFan, counter.set);
    renderer->SetCullMode(TRenderer::kCullNone);

    // A fill between quads, and a texture whose pixels change after quads drawn from it.
    sprite(mDisc, TDrawSpec(TVec2(740, 540), 1, 4, 0));
    renderer->FillRect(TURect(700, 520, 760, 560), TColor(0, 0.5f, 0, 1));
    std::shared_ptr<TTexture> paint = TTexture::Create(16, 16, true);
    renderer->FillRect(TURect(0, 0, 16, 16), TColor(1, 0, 0, 0.5f), paint);
    sprite(paint, TDrawSpec(TVec2(740, 570), 1, 3, 0));
    // Repaints a corner of the texture after a sprite used it. If that sprite were still waiting,
    // it would wrongly show the blue corner.
    renderer->FillRect(TURect(0, 0, 8, 8), TColor(0, 0, 1, 1), paint);
    sprite(paint, TDrawSpec(TVec2(780, 580), 1, 2, 0));
    TColor32* pixels;
    unsigned pitch;
    // The same hazard through direct access to the pixels: the sprites above must not show the
    // white dot.
    EXPECT_TRUE(paint->Lock(&pixels, &pitch));
    pixels[pitch * 12 + 12] = Rgba(0xFFFFFFFF);
    paint->Unlock();
    sprite(paint, TDrawSpec(TVec2(700, 580), 1, 2, 0));

    // More quads than one batch holds.
    renderer->SetClippingRectangle(TURect(0, 0, 200, 200));
    // Positions run over x 0 to 199 and y 0 to 167, inside the clip. Texture and state stay the
    // same, so only the batch's capacity forces a break.
    for (int i = 0; i < 4200; ++i)
      sprite(mDisc, TDrawSpec(TVec2(float(i % 200), float(i / 25)), 0.05f, 0.5f, 0));
    renderer->SetClippingRectangle(TURect(0, 0, 800, 600));
    renderer->End2d();
    std::vector<TColor32> frame = mDisplay.Pixels(TRect(0, 0, GLTestDisplay::kWidth, GLTestDisplay::kHeight));
    renderer->EndDraw(false);
    return frame;
  }

  std::shared_ptr<TTexture> mStripes, mDisc, mCanvas;
};

TEST_F(GLQuadBatchTest, BatchedFrameMatchesQuadsDrawnOneAtATime) {
  const std::vector<TColor32> alone = DrawFrame([this] { Handler()->Flush(); });
  const std::vector<TColor32> batched = DrawFrame([] {});
  ASSERT_EQ(batched.size(), alone.size());
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < batched.size(); ++i) {
    // The count goes up only for unequal pixels, and the position is kept when it was still zero.
    if (batched[i] != alone[i] && differing++ == 0) first = i;
  }
  EXPECT_EQ(differing, 0u) << "first at (" << first % GLTestDisplay::kWidth << ", "
                           << first / GLTestDisplay::kWidth << "): " << RgbaText(batched[first])
                           << " instead of " << RgbaText(alone[first]);
}

}  // namespace
