/*
 * Tests the surfaces behind textures against a real OpenGL: their size, and what locks, fills,
 * copies and pixel writes do to them. Most tests load a generated image by name or create an empty
 * texture, change it, then read the whole image back with TextureImage and compare it pixel by
 * pixel with a value worked out from x and y. Copies to the screen and drawing inside a frame are
 * read from the display instead. Adding "?slow" to a name gives a surface in main memory, and
 * several tests run the same steps on both kinds, which must agree.
 */
#include "render/gl/gltexturedata.h"

#include <gtest/gtest.h>

#include "render/gl/glapi.h"
#include "support/gltest.h"

namespace {

// Supplies an image in which each pixel tells its own position, so that a shifted or flipped copy
// shows up. This holds for x and y below 16: beyond that red wraps around and green spills into
// red. Expected values come from the same function, so larger images still compare correctly.
class GLTextureDataTest : public GLTest {
 protected:
  // An 8x8 image whose pixel (x, y) has red x * 16, green y * 16, blue 0x80 and alpha 0xFF.
  static uint32_t Pattern(int x, int y) { return uint32_t(x * 16) << 24 | uint32_t(y * 16) << 16 | 0x80FFu; }
  static TColor32 PatternAt(int x, int y) { return Rgba(Pattern(x, y)); }
};

// Surfaces take the image's size, or on an OpenGL that demands it the square power of two around it.
TEST_F(GLTextureDataTest, SurfacesFitTheImageUnlessSquaresAreDemanded) {
  struct Case {
    bool squareOnly;
    unsigned width, height, surfaceWidth, surfaceHeight;
    int offsetX, offsetY;
  };
  // Offsets centre the image in its surface and are rounded down. For 600x300 the square is 1024,
  // with offsets (1024 - 600) / 2 = 212 and (1024 - 300) / 2 = 362. For 5x17 it is 32, with 13 and
  // 7. A size that is already a square power of two stays as it is.
  const Case cases[] = {{false, 600, 300, 600, 300, 0, 0}, {false, 5, 17, 5, 17, 0, 0},
                        {false, 1, 1, 1, 1, 0, 0},         {true, 600, 300, 1024, 1024, 212, 362},
                        {true, 512, 512, 512, 512, 0, 0},  {true, 1, 1, 1, 1, 0, 0},
                        {true, 5, 17, 32, 32, 13, 7}};
  EXPECT_FALSE(Handler()->IsSquareOnly());  // Mesa has textures of any size
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.squareOnly << " " << c.width << "x" << c.height);
    // Has to be set before Create, which picks the surface size.
    Handler()->SetSquareOnly(c.squareOnly);
    std::shared_ptr<TTexture> texture = TTexture::Create(c.width, c.height, false);
    ASSERT_TRUE(texture);
    const TTextureData* data = texture->GetData();
    EXPECT_EQ(data->mSurfaceWidth, c.surfaceWidth);
    EXPECT_EQ(data->mSurfaceHeight, c.surfaceHeight);
    EXPECT_EQ(data->mOffsetX, c.offsetX);
    EXPECT_EQ(data->mOffsetY, c.offsetY);
    EXPECT_EQ(texture->GetInternalSize(), std::make_pair(c.surfaceWidth, c.surfaceHeight));
    // The size queries below ask about the texture currently bound, so this one must be bound
    // first.
    static_cast<const TGLTextureData*>(data)->Bind();
    GLint width, height;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(unsigned(width), c.surfaceWidth);
    EXPECT_EQ(unsigned(height), c.surfaceHeight);
  }
}

// Pixels are kept in main memory only while a lock lasts; a lock reads what OpenGL holds, including
// what was drawn or copied into the texture, and a fill during a lock survives its end.
TEST_F(GLTextureDataTest, OnlyALockKeepsPixelsInMainMemory) {
  AddPng("pattern.png", 7, 5, Pattern);
  std::shared_ptr<TTexture> texture = TTexture::Get("pattern.png");
  ASSERT_TRUE(texture);
  auto* data = static_cast<TGLTextureData*>(texture->GetData());
  EXPECT_EQ(data->GetFootprint().textureBytes, size_t(7 * 5 * 4));
  EXPECT_EQ(data->GetFootprint().memoryBytes, 0u);
  TColor32* pixels;
  unsigned pitch;
  ASSERT_TRUE(texture->Lock(&pixels, &pitch));
  // The pitch counts pixels, not bytes, so pixel (x, y) is at y * pitch + x.
  EXPECT_EQ(pitch, 7u);
  EXPECT_EQ(data->GetFootprint().memoryBytes, size_t(7 * 5 * 4));
  EXPECT_EQ(pixels[4 * pitch + 6], PatternAt(6, 4));
  pixels[0] = Rgba(0x11223344);
  // The fill must reach both OpenGL's copy and the locked pixels. If it changed only the texture,
  // Unlock would store the old pixels over it.
  Renderer()->FillRect(TURect(5, 3, 7, 5), TColor(0, 1, 0, 1), texture);
  EXPECT_EQ(pixels[4 * pitch + 6], Rgba(0x00FF00FF));
  texture->Unlock();
  EXPECT_EQ(data->GetFootprint().memoryBytes, 0u);
  const std::vector<TColor32> image = TextureImage(texture);
  // One pixel written through the lock, one filled during it, and the neighbour just left of the
  // fill, which must be unchanged.
  EXPECT_EQ(image[0], Rgba(0x11223344));
  EXPECT_EQ(image[3 * 7 + 5], Rgba(0x00FF00FF));
  EXPECT_EQ(image[3 * 7 + 4], PatternAt(4, 3));
  texture->Unlock();  // without a lock: nothing to store
  EXPECT_EQ(TextureImage(texture)[0], Rgba(0x11223344));
}

TEST_F(GLTextureDataTest, SimpleImagesWiderThanTheDisplayStayInMemory) {
  AddPng("wide.png", 1024, 100, Pattern);
  AddPng("narrow.png", 512, 100, Pattern);
  std::shared_ptr<TTexture> wide = TTexture::GetSimple("wide.png");
  std::shared_ptr<TTexture> narrow = TTexture::GetSimple("narrow.png");
  ASSERT_TRUE(wide && narrow);
  // The display is 800 wide, so the 1024 wide image stays in memory and the 512 wide one goes to
  // OpenGL. The memory surface has exactly the image's size.
  auto* wideData = static_cast<TGLTextureData*>(wide->GetData());
  EXPECT_TRUE(wideData->IsMemorySurface());
  EXPECT_EQ(wideData->mSurfaceWidth, 1024u);
  EXPECT_EQ(wideData->mSurfaceHeight, 100u);
  EXPECT_FALSE(static_cast<TGLTextureData*>(narrow->GetData())->IsMemorySurface());
  EXPECT_EQ(TextureImage(wide)[size_t(3) * 1024 + 5], PatternAt(5, 3));
}

TEST_F(GLTextureDataTest, UnlockMakesTheImageOfAnOpaqueSurfaceOpaque) {
  // A surface larger than the image shows that only the image turns opaque.
  Handler()->SetSquareOnly(true);
  std::shared_ptr<TTexture> texture = TTexture::Create(3, 2, false);
  ASSERT_TRUE(texture);
  TColor32* pixels;
  unsigned pitch;
  ASSERT_TRUE(texture->Lock(&pixels, &pitch));
  EXPECT_EQ(pitch, 4u);
  // The 3x2 image gets a 4x4 surface here, so the lock covers 16 pixels. All start at alpha 10,
  // which lets the second lock tell the pixels made opaque from those left alone.
  for (int i = 0; i < 16; ++i) pixels[i] = TColor32(1, 2, 3, 10);
  texture->Unlock();
  ASSERT_TRUE(texture->Lock(&pixels, &pitch));
  EXPECT_EQ(pixels[0], TColor32(1, 2, 3, 255));
  EXPECT_EQ(pixels[pitch + 2], TColor32(1, 2, 3, 255));
  EXPECT_EQ(pixels[3], TColor32(1, 2, 3, 10));          // beyond the image's width
  EXPECT_EQ(pixels[2 * pitch], TColor32(1, 2, 3, 10));  // beyond its height
  texture->Unlock();
  // A lock without a place for the pixel pointer is refused.
  EXPECT_FALSE(texture->Lock(nullptr, &pitch));
}

TEST_F(GLTextureDataTest, ColourKeyingCutsOutMagentaOnce) {
  // Both pixels have alpha 0x10. The first is still taken for magenta, so the key looks at the
  // colour and not at the alpha. The second comes back fully opaque.
  AddPng("keyed.png", 2, 1, [](int x, int) { return x == 0 ? 0xFF00FF10u : 0x12345610u; });
  std::shared_ptr<TTexture> texture = TTexture::Get("keyed.png");
  ASSERT_TRUE(texture);
  auto* data = static_cast<TGLTextureData*>(texture->GetData());
  data->ProcessColor();
  EXPECT_TRUE(texture->HasAlpha());
  std::vector<TColor32> image = TextureImage(texture);
  EXPECT_EQ(image[0], TColor32());
  EXPECT_EQ(image[1], Rgba(0x123456FF));

  TColor32* pixels;
  unsigned pitch;
  ASSERT_TRUE(texture->Lock(&pixels, &pitch));
  pixels[1] = Rgba(0xFF00FFFF);
  texture->Unlock();
  // The first call has already keyed this texture, so a second one must leave magenta written
  // since then as it is.
  data->ProcessColor();
  EXPECT_EQ(TextureImage(texture)[1], Rgba(0xFF00FFFF));
}

TEST_F(GLTextureDataTest, FillRectCutsToTheSurfaceInSignedTerms) {
  AddPng("memory.png", 8, 8, [](int, int) { return 0x000000FFu; });
  std::shared_ptr<TTexture> memory = TTexture::Get("memory.png?slow");
  std::shared_ptr<TTexture> video = TTexture::Create(8, 8, true);
  ASSERT_TRUE(memory && video);
  ASSERT_TRUE(static_cast<TGLTextureData*>(memory->GetData())->IsMemorySurface());
  TRenderer* renderer = Renderer();
  for (const std::shared_ptr<TTexture>& texture : {memory, video}) {
    const std::vector<TColor32> before = TextureImage(texture);
    // A fill replaces pixels instead of blending with them, so the alpha is stored too: 0.5 * 255
    // = 127.5, cut to 127.
    renderer->FillRect(TURect(2, 3, 5, 4), TColor(1, 0, 0, 0.5f), texture);
    // Read as signed numbers, x runs from -10 to -5, wholly left of the surface, so nothing is
    // filled.
    renderer->FillRect(TURect(uint32_t(-10), 0, uint32_t(-5), 8), TColor(0, 1, 0, 1), texture);
    // Read as signed, x runs from -2 to 1 and y from 7 to 20. Cut to the 8x8 surface, only pixel
    // (0, 7) is left. As unsigned numbers the left edge would lie far beyond the right one, and
    // the pixel would be missed.
    renderer->FillRect(TURect(uint32_t(-2), 7, 1, 20), TColor(0, 0, 1, 1), texture);
    const std::vector<TColor32> after = TextureImage(texture);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        TColor32 expected = before[y * 8 + x];
        if (y == 3 && x >= 2 && x < 5) expected = TColor32(255, 0, 0, 127);
        if (y == 7 && x == 0) expected = Rgba(0x0000FFFF);
        EXPECT_EQ(after[y * 8 + x], expected);
      }
    }
  }
}

TEST_F(GLTextureDataTest, CopiesBetweenTexturesLandTexelForTexel) {
  AddPng("pattern.png", 8, 8, Pattern);
  std::shared_ptr<TTexture> video = TTexture::Get("pattern.png");
  std::shared_ptr<TTexture> memory = TTexture::Get("pattern.png?slow");
  ASSERT_TRUE(video && memory);
  for (const std::shared_ptr<TTexture>& source : {video, memory}) {
    SCOPED_TRACE(source->GetName().c_str());
    std::shared_ptr<TTexture> target = TTexture::Create(8, 8, true);
    const TRect part(1, 1, 4, 3);
    // The 3x2 part starting at (1, 1) lands on x 2 to 4 and y 5 to 6, so target (x, y) shows
    // source (x - 1, y - 4).
    source->CopyPixels(2, 5, &part, target);
    // Only the part's last column, source x 3, is still on the target, at x 0. Cutting at the
    // target's edge must move the source start along with it.
    source->CopyPixels(-2, 0, &part, target);  // cut at the left edge
    const std::vector<TColor32> image = TextureImage(target);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        TColor32 expected;
        if (x >= 2 && x < 5 && y >= 5 && y < 7) expected = PatternAt(x - 1, y - 4);
        if (x < 1 && y < 2) expected = PatternAt(x + 3, y + 1);
        EXPECT_EQ(image[y * 8 + x], expected);
      }
    }
  }
  // Source rectangles are cut to the image; one wholly left of it copies nothing.
  std::shared_ptr<TTexture> target = TTexture::Create(8, 8, true);
  const TRect leftOf(-6, 0, -2, 8);
  video->CopyPixels(0, 0, &leftOf, target);
  const TRect overhanging(6, 6, 20, 20);
  // Cut to the 2x2 corner from (6, 6) to (7, 7), which lands at the target's origin. Pixel (2, 0)
  // stays empty.
  video->CopyPixels(0, 0, &overhanging, target);
  // Cut at the image's left and top edges, the pixels still land where the rectangle places them.
  const TRect aboveLeft(-2, -1, 2, 2);
  // The rectangle's corner (-2, -1) belongs at (4, 4), so source (0, 0) lands two to the right and
  // one down, at (6, 5), and source (1, 1) at (7, 6). The places of the missing pixels stay empty.
  video->CopyPixels(4, 4, &aboveLeft, target);
  const std::vector<TColor32> image = TextureImage(target);
  EXPECT_EQ(image[0], PatternAt(6, 6));
  EXPECT_EQ(image[9], PatternAt(7, 7));
  EXPECT_EQ(image[2], TColor32());
  EXPECT_EQ(image[4 * 8 + 4], TColor32());
  EXPECT_EQ(image[4 * 8 + 6], TColor32());
  EXPECT_EQ(image[5 * 8 + 6], PatternAt(0, 0));
  EXPECT_EQ(image[6 * 8 + 7], PatternAt(1, 1));
}

// Written pixels land where they are placed, cut to the image, on video and memory surfaces alike, and
// also inside a frame, after the quads drawn from the texture before them.
TEST_F(GLTextureDataTest, WrittenPixelsLandInPlaceAlsoInsideAFrame) {
  AddPng("pattern.png", 8, 8, Pattern);
  std::vector<TColor32> block(3 * 2);
  // Colours from row 7 of the pattern differ from those they replace, so a write that did nothing
  // would be noticed.
  for (int i = 0; i < 6; ++i) block[size_t(i)] = PatternAt(i, 7);
  for (const char* name : {"pattern.png", "pattern.png?slow"}) {
    SCOPED_TRACE(name);
    std::shared_ptr<TTexture> texture = TTexture::Get(name);
    ASSERT_TRUE(texture);
    // The final 3 is the block's pitch in pixels.
    texture->WritePixels(1, 2, 3, 2, block.data(), 3);
    texture->WritePixels(-2, 7, 3, 2, block.data(), 3);  // its last column on the image, its first row
    const std::vector<TColor32> image = TextureImage(texture);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        SCOPED_TRACE(testing::Message() << x << "," << y);
        TColor32 expected = PatternAt(x, y);
        if (x >= 1 && x < 4 && y >= 2 && y < 4) expected = block[size_t((y - 2) * 3 + x - 1)];
        if (x == 0 && y == 7) expected = block[2];
        EXPECT_EQ(image[y * 8 + x], expected);
      }
    }
  }

  std::shared_ptr<TTexture> texture = SolidTexture("red.png", 8, 8, 0xFF0000FF);
  const TColor32 blue(0, 0, 255, 255);
  const std::vector<TColor32> blues(64, blue);
  BeginFrame(0x000000FF);
  texture->DrawSprite(100, 100, 1, 1, 0, 0);
  // The first sprite must already be drawn with the red pixels when these arrive. If its quad were
  // still waiting, it would come out blue like the second.
  texture->WritePixels(0, 0, 8, 8, blues.data(), 8);
  texture->DrawSprite(200, 100, 1, 1, 0, 0);
  EXPECT_EQ(mDisplay.Pixel(100, 100), Rgba(0xFF0000FF));
  EXPECT_EQ(mDisplay.Pixel(200, 100), blue);
  EndFrame();
}

TEST_F(GLTextureDataTest, NoCopiesIntoMemorySurfacesNorInsideFrames) {
  AddPng("pattern.png", 8, 8, Pattern);
  std::shared_ptr<TTexture> video = TTexture::Get("pattern.png");
  std::shared_ptr<TTexture> memory = TTexture::Get("pattern.png?slow");
  std::shared_ptr<TTexture> target = TTexture::Create(8, 8, true);
  ASSERT_TRUE(video && memory && target);
  // Switched off on purpose, so that the check below shows that CopyPixels leaves the scissor test
  // on even when the target is a memory surface.
  glDisable(GL_SCISSOR_TEST);
  video->CopyPixels(0, 0, nullptr, memory);
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(TextureImage(memory)[0], PatternAt(0, 0));
  EXPECT_EQ(TextureImage(video)[0], PatternAt(0, 0));

  TRenderer* renderer = Renderer();
  ASSERT_TRUE(renderer->BeginDraw(false));
  // Inside a frame, a copy between textures is ignored, so the target still holds its initial
  // pixels after EndDraw.
  video->CopyPixels(0, 0, nullptr, target);
  renderer->EndDraw(false);
  EXPECT_EQ(TextureImage(target)[0], TColor32());
}

TEST_F(GLTextureDataTest, CopiesToTheScreenPlaceTheSourceAtTheWindowPoint) {
  AddPng("pattern.png", 8, 8, Pattern);
  std::shared_ptr<TTexture> video = TTexture::Get("pattern.png");
  std::shared_ptr<TTexture> memory = TTexture::Get("pattern.png?slow");
  ASSERT_TRUE(video && memory);
  mDisplay.Clear(Rgba(0x000000FF));
  const TRect part(2, 1, 6, 4);
  // A null target means the display. The 4x3 part puts source (2, 1) at (100, 200) and source (5,
  // 3) at (103, 202), so x 104, y 203 and x 99 must stay black.
  video->CopyPixels(100, 200, &part, nullptr);
  memory->CopyPixels(300, 200, &part, nullptr);
  for (int x0 : {100, 300}) {
    SCOPED_TRACE(x0);
    EXPECT_EQ(mDisplay.Pixel(x0, 200), PatternAt(2, 1));
    EXPECT_EQ(mDisplay.Pixel(x0 + 3, 202), PatternAt(5, 3));
    EXPECT_EQ(mDisplay.Pixel(x0 + 4, 200), Rgba(0x000000FF));
    EXPECT_EQ(mDisplay.Pixel(x0, 203), Rgba(0x000000FF));
    EXPECT_EQ(mDisplay.Pixel(x0 - 1, 200), Rgba(0x000000FF));
  }
  // Whatever the copies needed, normal blending must be in force afterwards, or later drawing
  // would combine wrongly.
  EXPECT_EQ(Handler()->GetBlendMode(), TRenderer::kBlendNormal);
}

}  // namespace
