/*
 * Checks the renderer's rules on a real GL display: which calls are allowed in which state, and
 * where the pixels end up. State is entered and left in pairs (a frame, a 2D section, a render
 * target, a clip or viewport on its stack), and a misplaced call must leave the state as it was.
 * Tests call the renderer, compare the logged text where a report is due, then query the state or
 * read pixels back. The display and the renderer are shared, so a test that replaces either one
 * restores or fetches it again.
 */
#include "render/renderer.h"

#include <gtest/gtest.h>

#include "render/gl/glapi.h"
#include "support/gltest.h"

namespace {

using GLRendererTest = GLTest;

TEST_F(GLRendererTest, MisplacedBegin2dAndEnd2dAreReportedAndIgnored) {
  TRenderer* renderer = Renderer();
  EXPECT_TRUE(renderer->Begin2d());
  // Starts as true, so that the false below must come from the refused call.
  bool second = true;
  EXPECT_EQ(Logged([&] { second = renderer->Begin2d(); }), "Begin2d called when already in Begin2d state\n");
  EXPECT_FALSE(second);
  EXPECT_TRUE(renderer->In2d());
  // One End2d is enough, as the refused Begin2d did not add a level.
  renderer->End2d();
  EXPECT_FALSE(renderer->In2d());
  EXPECT_EQ(Logged([&] { renderer->End2d(); }), "End2d called when not in Begin2d state\n");
  EXPECT_FALSE(renderer->In2d());
}

TEST_F(GLRendererTest, VertexDrawsOutside2dAreReportedAndDrawNothing) {
  TRenderer* renderer = Renderer();
  ASSERT_TRUE(renderer->BeginDraw(false));
  mDisplay.Clear(Rgba(0x000000FF));
  Quad<> quad(0, 0, 50, 50, Rgba(0xFF0000FF));
  unsigned short indices[4] = {0, 1, 2, 3};
  EXPECT_EQ(Logged([&] { renderer->DrawVertices(TRenderer::kTriangleFan, quad.set); }),
            "DrawVertices called when not in Begin2d or Begin3d state\n");
  EXPECT_EQ(Logged([&] { renderer->DrawIndexedVertices(TRenderer::kTriangleFan, quad.set, indices, 4); }),
            "DrawIndexedVertices called when not in Begin2d or Begin3d state\n");
  EXPECT_EQ(mDisplay.Pixel(10, 10), Rgba(0x000000FF));
  renderer->Begin2d();
  // The same quad and indices now draw, which shows that the state, not the geometry, kept the
  // pixel black before.
  renderer->DrawIndexedVertices(TRenderer::kTriangleFan, quad.set, indices, 4);
  EXPECT_EQ(mDisplay.Pixel(10, 10), Rgba(0xFF0000FF));
  renderer->End2d();
  renderer->EndDraw(false);
}

TEST_F(GLRendererTest, FramesNeedADisplay) {
  TRenderer* renderer = Renderer();
  EXPECT_TRUE(renderer->BeginDraw(false));
  EXPECT_TRUE(renderer->InDraw());
  renderer->EndDraw(false);
  EXPECT_FALSE(renderer->InDraw());

  TDisplayHost::SetInstance(nullptr);
  EXPECT_EQ(Logged([&] { EXPECT_FALSE(renderer->BeginDraw(false)); }),
            "BeginDraw called without a display\n");
  EXPECT_FALSE(renderer->InDraw());
  // Put back before the test ends, so the fixture's teardown finds its display again.
  TDisplayHost::SetInstance(&mDisplay);
}

TEST_F(GLRendererTest, ScopeGuardEndsOnly2dItBegan) {
  TRenderer* renderer = Renderer();
  {
    TBegin2d outer;
    EXPECT_TRUE(renderer->In2d());
    Logged([&] {
      TBegin2d inner;
      // The inner guard was refused, so its Done must not end the section that belongs to the
      // outer one.
      inner.Done();
    });
    EXPECT_TRUE(renderer->In2d());
    outer.Done();
    EXPECT_FALSE(renderer->In2d());
    // A second Done, and the destructor after it, must do nothing.
    outer.Done();
  }
  EXPECT_FALSE(renderer->In2d());
}

TEST_F(GLRendererTest, ClipStackKeepsItsBottomEntryAndAppliesTheTop) {
  TRenderer* renderer = Renderer();
  // Asks OpenGL itself, so the test sees what was applied and not just what the renderer
  // remembers.
  auto scissor = [] {
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    return TRect(box[0], box[1], box[0] + box[2], box[1] + box[3]);
  };
  renderer->PushClippingRectangle(TURect(10, 20, 110, 220));
  EXPECT_EQ(renderer->GetClippingRectangle(), TURect(10, 20, 110, 220));
  // OpenGL counts rows from the bottom, so in a display 600 high the rows 20 to 220 become 380 to
  // 580.
  EXPECT_EQ(scissor(), TRect(10, 380, 110, 580));
  renderer->PopClippingRectangle();
  // One pop too many: the bottom entry, the whole display, has to stay.
  renderer->PopClippingRectangle();
  EXPECT_EQ(renderer->GetClippingRectangle(), TURect(0, 0, 800, 600));
  // Replaces the top entry without adding one, so the next pop meets the bottom entry again and is
  // refused.
  renderer->SetClippingRectangle(TURect(0, 0, 5, 5));
  renderer->PopClippingRectangle();
  EXPECT_EQ(renderer->GetClippingRectangle(), TURect(0, 0, 5, 5));
  EXPECT_EQ(scissor(), TRect(0, 595, 5, 600));  // not applied again by the refused pop

  TRenderer::ShutDown();
  // The old pointer is of no use after ShutDown, so the renderer is fetched again. Its clip is
  // empty until one is set.
  renderer = Renderer();
  EXPECT_EQ(renderer->GetClippingRectangle(), TURect());
  renderer->SetClippingRectangle(TURect(1, 2, 3, 4));
  renderer->PopClippingRectangle();
  EXPECT_EQ(renderer->GetClippingRectangle(), TURect(1, 2, 3, 4));
}

TEST_F(GLRendererTest, FillRectIsRelativeToTheViewportAndCutToIt) {
  TRenderer* renderer = Renderer();
  BeginFrame(0x000000FF);
  renderer->PushViewport(TRect(100, 50, 400, 300));
  renderer->FillRect(TURect(10, 10, 20, 20), TColor(0, 1, 0, 1));
  renderer->FillRect(TURect(290, 0, 350, 5), TColor(0, 0, 1, 1));
  // Left of the viewport, handed through the unsigned rectangle: nothing.
  renderer->FillRect(TURect(uint32_t(-20), 100, uint32_t(-10), 110), TColor(1, 0, 0, 1));
  renderer->PopViewport();

  // The viewport starts at (100, 50), so the green square covers 110 to 119 across and 60 to 69
  // down, with the far edges left out.
  EXPECT_EQ(mDisplay.Pixel(110, 60), Rgba(0x00FF00FF));
  EXPECT_EQ(mDisplay.Pixel(119, 69), Rgba(0x00FF00FF));
  EXPECT_EQ(mDisplay.Pixel(120, 69), Rgba(0x000000FF));
  EXPECT_EQ(mDisplay.Pixel(109, 60), Rgba(0x000000FF));
  // The blue strip would run from 390 to 450 but is cut at the viewport's right edge, 400.
  EXPECT_EQ(mDisplay.Pixel(399, 50), Rgba(0x0000FFFF));
  EXPECT_EQ(mDisplay.Pixel(400, 50), Rgba(0x000000FF));
  // Taken as signed, the red rectangle would lie at x 80 to 90 and y 150 to 160. The scan crosses
  // that area and some pixels on either side.
  for (int x = 70; x < 110; x += 5) EXPECT_EQ(mDisplay.Pixel(x, 155), Rgba(0x000000FF)) << x;
  EndFrame();
}

TEST_F(GLRendererTest, FillRectReplacesPixelsAndSurvivesCulling) {
  TRenderer* renderer = Renderer();
  BeginFrame(0xFFFFFFFF);
  // Whichever way the rectangle is wound, one of the two modes would remove it if culling applied
  // to fills.
  for (TRenderer::ECullMode cull : {TRenderer::kCullClockwise, TRenderer::kCullCounterClockwise}) {
    renderer->SetCullMode(cull);
    renderer->FillRect(TURect(0, 0, 10, 10), TColor(1, 0, 0, 0.25f));
    // The quarter alpha is written as it is, 0.25 * 255 being about 64. Blended over white, green
    // and blue would not be 0.
    EXPECT_TRUE(Near(mDisplay.Pixel(0, 0), TColor32(255, 0, 0, 64), 1)) << cull;
    EXPECT_TRUE(Near(mDisplay.Pixel(9, 9), TColor32(255, 0, 0, 64), 1)) << cull;
    EXPECT_EQ(mDisplay.Pixel(10, 10), Rgba(0xFFFFFFFF)) << cull;
    // Without this the second round could pass on the pixels of the first.
    mDisplay.Clear(Rgba(0xFFFFFFFF));
  }
  EndFrame();
}

TEST_F(GLRendererTest, RenderTargetsAreRefusedOutsideAPlainState) {
  TRenderer* renderer = Renderer();
  std::shared_ptr<TTexture> texture = TTexture::Create(64, 64, true);
  AddPng("simple.png", 4, 4, [](int, int) { return 0xFFFFFFFFu; });
  std::shared_ptr<TTexture> simple = TTexture::GetSimple("simple.png");
  ASSERT_TRUE(texture && simple);

  EXPECT_FALSE(renderer->BeginRenderTarget(simple, TRenderer::kRenderTargetOpaque));
  EXPECT_FALSE(renderer->InDraw());
  ASSERT_TRUE(renderer->BeginDraw(false));
  EXPECT_FALSE(renderer->BeginRenderTarget(texture, TRenderer::kRenderTargetOpaque));
  renderer->EndDraw(false);

  ASSERT_TRUE(renderer->BeginRenderTarget(texture, TRenderer::kRenderTargetOpaque));
  EXPECT_TRUE(renderer->InDraw());
  // Targets do not nest. The refusal must leave the first one open, so that the single
  // EndRenderTarget below closes it.
  EXPECT_FALSE(renderer->BeginRenderTarget(TTexture::Create(8, 8, true), TRenderer::kRenderTargetOpaque));
  renderer->EndRenderTarget();
  EXPECT_FALSE(renderer->InDraw());
  // An extra call with no target open must change nothing.
  renderer->EndRenderTarget();
  EXPECT_FALSE(renderer->InDraw());
}

TEST_F(GLRendererTest, SimpleTextureSelectsNone) {
  TRenderer* renderer = Renderer();
  AddPng("blue.png", 4, 4, [](int, int) { return 0x0000FFFFu; });
  std::shared_ptr<TTexture> simple = TTexture::GetSimple("blue.png");
  ASSERT_TRUE(simple);
  BeginFrame(0x000000FF);
  renderer->SetTexture(simple);
  EXPECT_EQ(Handler()->GetTextureData(), nullptr);
  Quad<> quad(0, 0, 10, 10, Rgba(0xFF0000FF));
  renderer->DrawVertices(TRenderer::kTriangleFan, quad.set);
  // The picture is blue and the quad red, so pure red shows that no texture took part.
  EXPECT_EQ(mDisplay.Pixel(5, 5), Rgba(0xFF0000FF));
  EndFrame();
}

}  // namespace
