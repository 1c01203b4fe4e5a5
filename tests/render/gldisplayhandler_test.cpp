/*
 * Drives the OpenGL display handler, directly and through the renderer, and checks the result in
 * OpenGL's own state or in pixels read back from the display. The fixture's display is 800 by 600
 * with y running down, while OpenGL's y runs up, so many expected boxes are flipped by hand.
 * Drawing tests open a frame, set viewport, texture, blend or cull state, draw small quads and
 * read single pixels just inside and just outside the edges. That state outlives a draw call, so
 * tests that loop over modes clear the display again for each case.
 */
#include "render/gl/gldisplayhandler.h"

#include <gtest/gtest.h>

#include "render/gl/glapi.h"
#include "support/gltest.h"

namespace {

using GLDisplayHandlerTest = GLTest;

// OpenGL reports a box as x, y, width and height with y counted from the bottom. It is turned into
// edges here but not flipped, so the expected values have to be given in OpenGL's direction.
TRect GLBox(GLenum which) {
  GLint box[4];
  glGetIntegerv(which, box);
  return TRect(box[0], box[1], box[0] + box[2], box[1] + box[3]);
}

TEST_F(GLDisplayHandlerTest, ViewportAndScissorTurnYUpwards) {
  TGLDisplayHandler* handler = Handler();
  // On a display 600 high, top 50 and bottom 350 become 600 - 350 = 250 and 600 - 50 = 550.
  handler->PushViewport(100, 50, 500, 350);
  EXPECT_EQ(GLBox(GL_VIEWPORT), TRect(100, 250, 500, 550));
  handler->SetClipRectangle(TURect(100, 50, 500, 350));
  EXPECT_EQ(GLBox(GL_SCISSOR_BOX), TRect(100, 250, 500, 550));
  // Off the display: the OpenGL viewport stays; an inverted clip is an empty box.
  handler->SetViewport(900, 0, 1000, 100);
  EXPECT_EQ(GLBox(GL_VIEWPORT), TRect(100, 250, 500, 550));
  handler->SetClipRectangle(TURect(50, 50, 10, 10));
  EXPECT_TRUE(GLBox(GL_SCISSOR_BOX).IsEmpty());
  // SetViewport replaced the current viewport without pushing one, so a single pop leads back to
  // the whole display.
  handler->PopViewport();
  EXPECT_EQ(GLBox(GL_VIEWPORT), TRect(0, 0, 800, 600));
}

TEST_F(GLDisplayHandlerTest, SetDisplayPushesTheWholeDisplay) {
  TGLDisplayHandler* handler = Handler();
  handler->SetDisplay(1024, 768);
  int left, top, right, bottom;
  handler->GetViewport(&left, &top, &right, &bottom);
  EXPECT_EQ(TRect(left, top, right, bottom), TRect(0, 0, 1024, 768));
  unsigned width, height;
  // Starts as true so that the check for false below proves GetDisplay wrote it.
  bool fullscreen = true;
  handler->GetDisplay(&width, &height, &fullscreen);
  EXPECT_EQ(width, 1024u);
  EXPECT_EQ(height, 768u);
  EXPECT_FALSE(fullscreen);
  EXPECT_FALSE(handler->IsSquareOnly());  // Mesa has textures of any size
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(GLDisplayHandlerTest, DisplaySetUpLoadsAMirroredPerspective) {
  // Until the first 2D drawing the matrices are in the mirrored 3D convention.
  TRenderer::ShutDown();
  Renderer()->GetDisplayHandler()->SetDisplay(800, 600);
  TMat4 projection;
  projection.OffsetPerspective(0.1f, 1000, 0.7853982f, 800.0f / 600.0f, TVec2());
  // Mirrors x in the projection. The model view below mirrors x as well, so the two cancel out on
  // screen.
  projection.Scale(-1, 1, 1);
  TMat4 modelView;
  // Half a turn about y negates x and z, and the scale then restores z, which leaves a mirror in
  // x. The sine of the rounded angle is not quite zero, hence the small tolerance in the
  // comparison.
  modelView.RotateY(3.14159265f);
  modelView.Scale(1, 1, -1);
  GLfloat loaded[16];
  glGetFloatv(GL_PROJECTION_MATRIX, loaded);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(loaded[i], projection.Data()[i], 1e-4f) << i;
  glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(loaded[i], modelView.Data()[i], 1e-6f) << i;

  // Begin2d replaces the mirrored model view by the identity, which is loaded rather than computed
  // and so can be compared exactly.
  Renderer()->Begin2d();
  glGetFloatv(GL_MODELVIEW_MATRIX, loaded);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(loaded[i], TMat4().Data()[i]) << i;
  Renderer()->End2d();
}

TEST_F(GLDisplayHandlerTest, ViewportLeftOfTheDisplayKeepsItsCoordinates) {
  TRenderer* renderer = Renderer();
  BeginFrame(0x000000FF);
  // The 50 columns left of the display are cut from the OpenGL viewport, which leaves x 0 to 150.
  // Drawing must make up for the cut: viewport x 50 to 60 has to land on display x 0 to 10, not 50
  // to 60.
  renderer->PushViewport(TRect(-50, 0, 150, 100));
  EXPECT_EQ(GLBox(GL_VIEWPORT), TRect(0, 500, 150, 600));
  // Viewport x 50 is the display's left edge, for transformed and lit vertices alike.
  Quad<> transformed(50, 0, 60, 10, Rgba(0xFF0000FF));
  renderer->DrawVertices(TRenderer::kTriangleFan, transformed.set);
  Quad<TLitVert> lit(50, 20, 60, 30, Rgba(0x00FF00FF));
  renderer->DrawVertices(TRenderer::kTriangleFan, lit.set);
  renderer->PopViewport();
  EXPECT_EQ(mDisplay.Pixel(0, 0), Rgba(0xFF0000FF));
  EXPECT_EQ(mDisplay.Pixel(9, 9), Rgba(0xFF0000FF));
  EXPECT_EQ(mDisplay.Pixel(10, 5), Rgba(0x000000FF));
  EXPECT_EQ(mDisplay.Pixel(0, 20), Rgba(0x00FF00FF));
  EXPECT_EQ(mDisplay.Pixel(10, 25), Rgba(0x000000FF));
  EndFrame();
}

TEST_F(GLDisplayHandlerTest, VertexKindsTakeTheirCoordinateSpaces) {
  TRenderer* renderer = Renderer();
  BeginFrame(0x000000FF);
  renderer->PushViewport(TRect(100, 100, 300, 300));
  renderer->PushClippingRectangle(TURect(0, 0, 200, 800));
  // Display coordinates, cut to the viewport and the clip.
  Quad<TPreScaledTransformedLitVert> preScaled(50, 50, 250, 120, Rgba(0xFF0000FF));
  renderer->DrawVertices(TRenderer::kTriangleFan, preScaled.set);
  // Viewport coordinates 1:1, indexed or not, whatever the clip.
  Quad<> transformed(10, 50, 20, 60, Rgba(0x00FF00FF));
  // The same two triangles that a fan over the four corners would give. With the viewport's origin
  // added, the quad covers x 110 to 119 and y 150 to 159.
  unsigned short indices[6] = {0, 1, 2, 0, 2, 3};
  renderer->DrawIndexedVertices(TRenderer::kTriangleList, transformed.set, indices, 6);
  renderer->PopClippingRectangle();
  renderer->PopViewport();

  EXPECT_EQ(mDisplay.Pixel(100, 100), Rgba(0xFF0000FF));
  EXPECT_EQ(mDisplay.Pixel(199, 119), Rgba(0xFF0000FF));
  EXPECT_EQ(mDisplay.Pixel(200, 110), Rgba(0x000000FF));
  EXPECT_EQ(mDisplay.Pixel(99, 110), Rgba(0x000000FF));
  EXPECT_EQ(mDisplay.Pixel(150, 120), Rgba(0x000000FF));
  EXPECT_EQ(mDisplay.Pixel(110, 150), Rgba(0x00FF00FF));
  EXPECT_EQ(mDisplay.Pixel(119, 159), Rgba(0x00FF00FF));
  EXPECT_EQ(mDisplay.Pixel(120, 160), Rgba(0x000000FF));
  // The clip and viewport are in force again afterwards, and no buffer object is left bound, so that
  // arrays in client memory still draw.
  EXPECT_EQ(GLBox(GL_SCISSOR_BOX), TRect(0, 0, 800, 600));
  EXPECT_EQ(GLBox(GL_VIEWPORT), TRect(0, 0, 800, 600));
  // Starts at -1 so that a query that writes nothing cannot pass for an unbound buffer.
  GLint arrayBuffer = -1, indexBuffer = -1;
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
  EXPECT_EQ(arrayBuffer, 0);
  EXPECT_EQ(indexBuffer, 0);
  EndFrame();
}

TEST_F(GLDisplayHandlerTest, BlendModesCombineSourceAndDestination) {
  struct Case {
    TRenderer::EBlendMode mode;
    uint32_t expected;
  };
  // Source (200, 100, 0) at alpha 128 over opaque destination (100, 100, 200); alpha blends alike.
  const Case cases[] = {
      {TRenderer::kBlendNormal, 0x966464BF},        {TRenderer::kBlendOpaque, 0xC8640080},
      {TRenderer::kBlendAdditiveAlpha, 0xC896C8FF}, {TRenderer::kBlendSubtractive, 0x163DC87F},
      {TRenderer::kBlendMultiply, 0x4E270080},
  };
  TRenderer* renderer = Renderer();
  ASSERT_TRUE(renderer->BeginDraw(false));
  renderer->Begin2d();
  // Red shows the formulas, with s = 200, d = 100 and alpha a = 128/255. Normal gives s * a + d *
  // (1 - a) = 150, opaque gives s = 200, and additive gives s * a + d = 200. Subtractive gives d *
  // (1 - s/255) = 22, and multiply gives d * s/255 = 78. In the additive case alpha would exceed
  // 255 and is clamped.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // Each mode needs the untouched destination, as the quad before has changed it. The comparison
    // uses Near because OpenGL may round the blended values either way.
    mDisplay.Clear(Rgba(0x6464C8FF));
    renderer->SetBlendMode(c.mode);
    Quad<> quad(0, 0, 10, 10, Rgba(0xC8640080));
    renderer->DrawVertices(TRenderer::kTriangleFan, quad.set);
    EXPECT_TRUE(Near(mDisplay.Pixel(5, 5), Rgba(c.expected)));
  }
  renderer->End2d();
  // Every Begin2d starts from normal blending.
  Handler()->SetBlendMode(TRenderer::kBlendSubtractive);
  renderer->Begin2d();
  EXPECT_EQ(Handler()->GetBlendMode(), TRenderer::kBlendNormal);
  renderer->End2d();
  renderer->EndDraw(false);
}

TEST_F(GLDisplayHandlerTest, CullingDropsTrianglesWoundAsSeenOnScreen) {
  TRenderer* renderer = Renderer();
  ASSERT_TRUE(renderer->BeginDraw(false));
  renderer->Begin2d();
  // Top-left, top-right, bottom-right: clockwise on screen.
  TTransformedLitVert clockwise[3];
  const float points[3][2] = {{0, 0}, {20, 0}, {20, 20}};
  for (int i = 0; i < 3; ++i) {
    clockwise[i].pos = TVec3(points[i][0], points[i][1], 0.1f);
    clockwise[i].diffuse = Rgba(0xFFFFFFFF);
  }
  TVertexSet set(clockwise, 3);
  const std::pair<TRenderer::ECullMode, bool> cases[] = {{TRenderer::kCullNone, true},
                                                         {TRenderer::kCullClockwise, false},
                                                         {TRenderer::kCullCounterClockwise, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    mDisplay.Clear(Rgba(0x000000FF));
    renderer->SetCullMode(c.first);
    renderer->DrawVertices(TRenderer::kTriangleList, set);
    // Pixel (15, 5) lies above the diagonal from (0, 0) to (20, 20) and so inside the triangle. It
    // is white only if the triangle was not culled.
    EXPECT_EQ(mDisplay.Pixel(15, 5) == Rgba(0xFFFFFFFF), c.second);
  }
  renderer->SetCullMode(TRenderer::kCullClockwise);
  GLint front;
  glGetIntegerv(GL_FRONT_FACE, &front);
  EXPECT_EQ(front, GL_CCW);
  renderer->End2d();
  renderer->EndDraw(false);

  // Drawing into a texture is not mirrored: the windings swap.
  std::shared_ptr<TTexture> target = TTexture::Create(32, 32, true);
  ASSERT_TRUE(renderer->BeginRenderTarget(target, TRenderer::kRenderTargetOpaque));
  // Without the mirroring, a triangle that is clockwise in the image is counter-clockwise to
  // OpenGL. The front face therefore has to become GL_CW for the same cull mode to drop the same
  // triangles.
  renderer->SetCullMode(TRenderer::kCullClockwise);
  glGetIntegerv(GL_FRONT_FACE, &front);
  EXPECT_EQ(front, GL_CW);
  renderer->EndRenderTarget();
}

TEST_F(GLDisplayHandlerTest, PointsAndLinesAreNeverTextured) {
  std::shared_ptr<TTexture> red = SolidTexture("red.png", 8, 8, 0xFF0000FF);
  ASSERT_TRUE(red);
  TRenderer* renderer = Renderer();
  BeginFrame(0x000000FF);
  renderer->SetTexture(red);
  TTransformedLitVert line[2];
  // A y of 5.5 runs through the centres of pixel row 5, so the line falls clearly into that row.
  line[0].pos = TVec3(0, 5.5f, 0.1f);
  line[1].pos = TVec3(40, 5.5f, 0.1f);
  line[0].diffuse = line[1].diffuse = Rgba(0x00FF00FF);
  TVertexSet lineSet(line, 2);
  renderer->DrawVertices(TRenderer::kLineList, lineSet);
  Quad<> quad(0, 20, 10, 30, Rgba(0xFFFFFFFF));
  renderer->DrawVertices(TRenderer::kTriangleFan, quad.set);
  // Green times the red texture would be black, so pure green proves that the line was drawn
  // without it. The white quad afterwards comes out red, so the texture is in force again without
  // another SetTexture.
  EXPECT_EQ(mDisplay.Pixel(20, 5), Rgba(0x00FF00FF));
  EXPECT_EQ(mDisplay.Pixel(5, 25), Rgba(0xFF0000FF));
  EndFrame();
}

TEST_F(GLDisplayHandlerTest, FramesKeepColourAndClearDepth) {
  TRenderer* renderer = Renderer();
  ASSERT_TRUE(renderer->BeginDraw(false));
  mDisplay.Clear(Rgba(0x123456FF));
  // glClear respects the scissor box, so the test is switched off to fill the whole depth buffer
  // with 0. The clear value goes back to 1 afterwards, as it is lasting OpenGL state.
  glDisable(GL_SCISSOR_TEST);
  glClearDepth(0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearDepth(1);
  glEnable(GL_SCISSOR_TEST);
  renderer->EndDraw(false);

  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    ASSERT_TRUE(renderer->BeginDraw(keep));
    float depth = 0;
    glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    EXPECT_EQ(depth, 1.0f);
    GLint read, draw;
    glGetIntegerv(GL_READ_BUFFER, &read);
    glGetIntegerv(GL_DRAW_BUFFER, &draw);
    // Both buffers must be the back one after BeginDraw, with or without the copy, or later reads
    // and draws would go to the wrong buffer.
    EXPECT_EQ(read, GL_BACK);
    EXPECT_EQ(draw, GL_BACK);
    // A hidden window's front buffer cannot be read back here, so only the kept colour of a frame
    // without the copy is checked.
    if (!keep) {
      EXPECT_EQ(mDisplay.Pixel(5, 5), Rgba(0x123456FF));
    }
    renderer->EndDraw(false);
  }
}

TEST_F(GLDisplayHandlerTest, ColourArrayIsRedGreenBlueAlphaByStride) {
  TTransformedLitVert vertices[2];
  vertices[0].diffuse = TColor32(1, 2, 3, 4);
  vertices[1].diffuse = TColor32(5, 6, 7, 8);
  // The stride steps from one diffuse field to the next. It is given as the size of TVertex
  // although the array holds TTransformedLitVert, so the two types must keep the same size.
  const uint8_t* colors = Handler()->MakeColorArray(&vertices[0].diffuse, sizeof(TVertex), 2, false);
  EXPECT_EQ(std::vector<uint8_t>(colors, colors + 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // With the last argument true, the vertex's alpha fills red, green and blue, and the alpha
  // itself becomes 255.
  colors = Handler()->MakeColorArray(&vertices[0].diffuse, sizeof(TVertex), 2, true);
  EXPECT_EQ(std::vector<uint8_t>(colors, colors + 8), (std::vector<uint8_t>{4, 4, 4, 255, 8, 8, 8, 255}));
}

TEST_F(GLDisplayHandlerTest, CursorIsDrawnAtTheMouseWithMagentaCutOut) {
  AddPng("cursor.png", 4, 4, [](int x, int) { return x == 0 ? 0xFF00FFFFu : 0x00FF00FFu; });
  std::shared_ptr<TTexture> cursor = TTexture::GetSimple("cursor.png");
  ASSERT_TRUE(cursor);
  // With the mouse at (100, 200), the corner lies at 100 - 1 + 1 = 100 and 200 - 1 + 1 = 200. The
  // green columns then cover x 101 to 103.
  Handler()->SetCursor(cursor, TPoint(1, 1));
  mDisplay.mMouse = TPoint(100, 200);
  TRenderer* renderer = Renderer();

  auto drawFrame = [&] {
    EXPECT_TRUE(renderer->BeginDraw(false));
    mDisplay.Clear(Rgba(0x000000FF));
    Handler()->DrawCursor();
  };
  drawFrame();
  // The image's top-left corner lies at mouse - hot spot + (1, 1).
  EXPECT_EQ(mDisplay.Pixel(100, 200), Rgba(0x000000FF));  // magenta column: transparent
  EXPECT_EQ(mDisplay.Pixel(101, 200), Rgba(0x00FF00FF));
  EXPECT_EQ(mDisplay.Pixel(103, 203), Rgba(0x00FF00FF));
  EXPECT_EQ(mDisplay.Pixel(104, 200), Rgba(0x000000FF));
  // Drawing the cursor must leave its texture simple and must not leave the renderer in 2D mode.
  EXPECT_TRUE(cursor->IsSimple());
  EXPECT_FALSE(renderer->In2d());

  const std::function<void()> hide[] = {
      [&] { mDisplay.mForeground = false; }, [&] { mDisplay.mCursorShown = false; },
      [&] { mDisplay.mMouse = TPoint(900, 10); }, [&] { Handler()->SetCursor(nullptr, TPoint()); }};
  for (const auto& change : hide) {
    // Undoes the change made by the case before, so that each case hides the cursor for one reason
    // alone. The cursor image is not restored, so the case that removes it has to stay last.
    mDisplay.mForeground = mDisplay.mCursorShown = true;
    mDisplay.mMouse = TPoint(100, 200);
    change();
    drawFrame();
    EXPECT_EQ(mDisplay.Pixel(101, 200), Rgba(0x000000FF));
  }
  renderer->EndDraw(false);
}

}  // namespace
