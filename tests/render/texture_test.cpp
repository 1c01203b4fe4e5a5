/*
 * Follows textures from encoded picture to screen. Tests put encoded files into the image store,
 * request them through TTexture, and inspect the asset registry, the locked pixels or the drawn
 * frame. The registry key is built from the name and the options, and decides whether a request
 * shares a live texture or loads again. Since the registry holds no strong reference, a test must
 * keep the returned pointer for as long as it relies on sharing. Drawing needs an open frame and
 * 2D mode, and pixels are read back before the frame ends.
 */
#include "render/texture.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>

#include "core/runcharge.h"
#include "render/drawspec.h"
#include "render/gl/glapi.h"
#include "render/gl/gltexturedata.h"
#include "render/texturedata.h"
#include "support/gltest.h"

namespace {

using GLTextureTest = GLTest;

// A pixel source for AddPng, which calls it with x and y; colours are packed as 0xRRGGBBAA.
uint32_t White(int, int) {
  return 0xFFFFFFFFu;
}

// The flags are alpha, mipmap and simple, written as a, m and s in that order before the closing
// tex. The overload taking an alpha image has no alpha flag and keeps backslashes, whereas the
// single-name one turns them into slashes. In the last case the m is the alpha image's name, not
// the mipmap mark.
TEST(TextureHandleTest, NamesCarryTheirOptions) {
  EXPECT_STREQ(TTextureData::TextureHandle("images\\chef.png", false, true, false).c_str(),
               "images/chef.png:m:tex");
  EXPECT_STREQ(TTextureData::TextureHandle("a.png?slow", true, true, true).c_str(), "a.png?slow:a:m:s:tex");
  EXPECT_STREQ(TTextureData::TextureHandle("x\\a.jpg", "x\\a_alpha", true, false).c_str(),
               "x\\a.jpg:x\\a_alpha:m:tex");
  EXPECT_STREQ(TTextureData::TextureHandle("a.jpg", "m", false, true).c_str(), "a.jpg:m:s:tex");
}

TEST_F(GLTextureTest, GetRegistersTheHandleAndLoadsTheNameAsGiven) {
  AddPng("pics\\a.png", 4, 4, White);
  std::shared_ptr<TTexture> texture =
      TTexture::Get("pics\\a.png", TTexture::kGetMipmap | TTexture::kGetAlpha);
  ASSERT_TRUE(texture);
  // The key has forward slashes although the file was stored and requested with a backslash: only
  // the key is normalised.
  EXPECT_EQ(mAssets.GetAsset("pics/a.png:a:m:tex"), texture);
  // The name is the picture's, a dot, then the alpha image's, which is empty here.
  EXPECT_EQ(texture->GetName(), str("pics\\a.png."));
  EXPECT_TRUE(texture->HasAlpha());
  EXPECT_TRUE(texture->GetData()->HasFlag(TTextureData::kMipmap));
  EXPECT_EQ(texture->GetTypeName(), std::string("TTexture"));
  EXPECT_TRUE(texture->IsKindOf(TAsset::ClassId()));
}

TEST_F(GLTextureTest, CacheIsKeyedByNameAndOptions) {
  AddPng("a.png", 4, 4, White);
  std::shared_ptr<TTexture> plain = TTexture::Get("a.png");
  ASSERT_TRUE(plain);
  // "No alpha" is not part of the key: the first request's choice wins.
  EXPECT_EQ(TTexture::Get("a.png", TTexture::kGetNoAlpha), plain);
  // Each request below differs from the first in an option that is part of the key, so it gets a
  // texture of its own even while the plain one is held.
  EXPECT_NE(TTexture::Get("a.png", TTexture::kGetMipmap), plain);
  EXPECT_NE(TTexture::Get("a.png?simple"), plain);
  EXPECT_NE(TTexture::GetSimple("a.png"), plain);
  std::shared_ptr<TTexture> simple = TTexture::GetSimple("a.png");
  EXPECT_EQ(TTexture::GetSimple("a.png"), simple);
  EXPECT_TRUE(simple->IsSimple());

  // The registry holds textures weakly: a dropped one is loaded afresh.
  const TTexture* first = plain.get();
  // This drops the last strong reference, so the key finds nothing until the next Get.
  plain.reset();
  EXPECT_EQ(mAssets.GetAsset("a.png:tex"), nullptr);
  std::shared_ptr<TTexture> again = TTexture::Get("a.png");
  ASSERT_TRUE(again);
  (void)first;
}

TEST_F(GLTextureTest, FailedLoadsGiveNothingAndAreTriedAgain) {
  // The failure must not be remembered, or the same name could not load once the file exists.
  EXPECT_EQ(TTexture::Get("later.png"), nullptr);
  AddPng("later.png", 2, 2, White);
  EXPECT_NE(TTexture::Get("later.png"), nullptr);

  mImages.Add("notanimage.png", "this is text");
  // Undecodable data gives null without writing anything to the log.
  EXPECT_EQ(Logged([] { EXPECT_EQ(TTexture::Get("notanimage.png"), nullptr); }), "");
  // The bytes are a valid PNG, so it is the extension that gets the picture refused.
  mImages.Add("picture.gif", EncodeRgbaPng(2, 2, White));
  EXPECT_EQ(TTexture::Get("picture.gif"), nullptr);
}

TEST_F(GLTextureTest, MissingExtensionTriesPngThenJpeg) {
  mImages.Add("pics/a.jpg", EncodeJpeg(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 200)));
  std::shared_ptr<TTexture> texture = TTexture::Get("pics/a");
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetName(), str("pics/a.jpg."));
  EXPECT_FALSE(texture->HasAlpha());  // a JPEG's alpha is never detected

  AddPng("pics/b.png", 4, 4, White);
  mImages.Add("pics/b.jpg", EncodeJpeg(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 200)));
  // The extension is inserted before the option suffix, giving pics/b.png?mipmap. With both files
  // present the PNG wins.
  std::shared_ptr<TTexture> both = TTexture::Get("pics/b?mipmap");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->GetName(), str("pics/b.png?mipmap."));
  EXPECT_TRUE(both->GetData()->HasFlag(TTextureData::kMipmap));
}

TEST_F(GLTextureTest, LargeImagesNeedTheSlowOption) {
  AddPng("wide.png", 2048, 300, [](int x, int) { return x < 1024 ? 0xFF0000FFu : 0x0000FFFFu; });
  // The width is what gets this refused: 2048 is too wide for an ordinary load, while 1024 below
  // still passes.
  EXPECT_EQ(TTexture::Get("wide.png"), nullptr);
  std::shared_ptr<TTexture> slow = TTexture::Get("wide.png?slow");
  ASSERT_TRUE(slow);
  EXPECT_TRUE(slow->IsSimple());
  const TTextureData* data = slow->GetData();
  // The slow option keeps the picture in a main-memory surface of exactly its own size and makes
  // the texture simple, which DrawSprite does not draw.
  EXPECT_TRUE(data->HasFlag(TTextureData::kMemorySurface));
  EXPECT_EQ(slow->GetWidth(), 2048u);
  EXPECT_EQ(slow->GetHeight(), 300u);
  EXPECT_EQ(data->mSurfaceWidth, 2048u);
  EXPECT_EQ(data->mSurfaceHeight, 300u);

  AddPng("edge.png", 1024, 2, White);
  EXPECT_NE(TTexture::Get("edge.png"), nullptr);
}

// What the run under way is charged while the function runs, in ns.
template <class F>
int64_t ChargeOf(F&& function) {
  // The charge is a running total, so only the difference around the call belongs to the function.
  const int64_t before = TRunCharge::Charged();
  function();
  return TRunCharge::Charged() - before;
}

// A picture is charged by its size as it is decoded, whether or not it decodes whole, and only when
// nothing holds it loaded; one that asks more of its decoder, or a mipmapped or main-memory surface, more.
TEST_F(GLTextureTest, PicturesAreChargedByTheirSizeWhenTheyLoad) {
  AddPng("large.png", 64, 32, White);
  AddPng("small.png", 32, 32, White);
  std::shared_ptr<TTexture> held;
  const int64_t large = ChargeOf([&] { held = TTexture::Get("large.png"); });
  ASSERT_TRUE(held);
  // A lower bound, since a load may also be charged costs that do not depend on the picture's
  // size.
  EXPECT_GE(large, 64 * 32 * TRunCharge::kPicturePixel);
  EXPECT_EQ(ChargeOf([] { EXPECT_TRUE(TTexture::Get("large.png")); }), 0) << "held: nothing is loaded";
  held.reset();
  EXPECT_EQ(ChargeOf([] { EXPECT_TRUE(TTexture::Get("large.png")); }), large) << "dropped: loaded again";
  const int64_t small = ChargeOf([] { EXPECT_TRUE(TTexture::Get("small.png")); });
  // Subtracting cancels costs common to both loads: 2048 pixels less 1024 leaves at least 1024
  // pixels' worth.
  EXPECT_GE(large - small, 32 * 32 * TRunCharge::kPicturePixel);

  // Cut short after its header, the picture is still decoded as far as its data goes.
  const std::string whole = EncodeRgbaPng(64, 32, White);
  // The last 20 bytes include the 12-byte IEND chunk and the end of what precedes it; the header
  // with the size survives, so the full 64 x 32 is charged though the load fails.
  mImages.Add("cut.png", whole.substr(0, whole.size() - 20));
  EXPECT_GE(ChargeOf([] { EXPECT_FALSE(TTexture::Get("cut.png")); }), 64 * 32 * TRunCharge::kPicturePixel);

  // The mipmap flag gives another key, so this really loads; the same picture's plain charge is
  // the base for comparison.
  EXPECT_GE(ChargeOf([] { EXPECT_TRUE(TTexture::Get("large.png", TTexture::kGetMipmap)); }),
            large + 64 * 32 * TRunCharge::kMipmapPixel);
  EXPECT_GE(ChargeOf([] { EXPECT_TRUE(TTexture::Get("large.png?slow")); }),
            large + 64 * 32 * TRunCharge::kMemoryPixel);
  // A progressive JPEG passes over its picture once a scan.
  const std::vector<uint8_t> grey(64 * 32, 90);
  mImages.Add("plain.jpg", EncodeJpeg(64, 32, 1, grey));
  // Size and pixels match the plain JPEG, so the extra charge comes from the scans. Of the 50
  // asked for, the check demands only 40 scans' worth above the plain load.
  mImages.Add("scans.jpg", WithScans(EncodeJpeg(64, 32, 1, grey, 90, true), 50));
  const int64_t plain = ChargeOf([] { EXPECT_TRUE(TTexture::Get("plain.jpg")); });
  EXPECT_GE(ChargeOf([] { EXPECT_TRUE(TTexture::Get("scans.jpg")); }),
            plain + 40 * 64 * 32 * TRunCharge::kScanPixel);
}

// Loaded pictures fill surfaces of their own size; where squares are demanded, the picture lies in the
// square's top-left corner on transparent black. Mipmapped ones too.
TEST_F(GLTextureTest, PicturesFillTheirSurfaces) {
  AddPng("a.png", 600, 300, [](int x, int y) { return x == 599 && y == 299 ? 0x00FF00FFu : 0xFF0000FFu; });
  struct Case {
    const char* name;
    bool squareOnly;
    unsigned pitch, rows;
  };
  for (const Case& c : {Case{"a.png", false, 600, 300}, Case{"a.png?mipmap", false, 600, 300},
                        Case{"a.png?alpha", true, 1024, 1024}}) {
    SCOPED_TRACE(c.name);
    // Set before Get, because the surface's size is settled when the picture loads. The three
    // names have different keys, so no case can be answered with another's texture.
    Handler()->SetSquareOnly(c.squareOnly);
    std::shared_ptr<TTexture> texture = TTexture::Get(c.name);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 600u);
    EXPECT_EQ(texture->GetHeight(), 300u);
    // The pair is the pitch and the row count. In the square case 600 x 300 grows to 1024 x 1024,
    // the next power of two above the longer side.
    EXPECT_EQ(texture->GetInternalSize(), std::make_pair(c.pitch, c.rows));
    TColor32* pixels;
    unsigned pitch;
    ASSERT_TRUE(texture->Lock(&pixels, &pitch));
    EXPECT_EQ(pitch, c.pitch);
    EXPECT_EQ(pixels[0], Rgba(0xFF0000FF));
    // The picture's last pixel must be indexed by pitch: element 179999 at a pitch of 600, but
    // 306775 at 1024.
    EXPECT_EQ(pixels[299 * pitch + 599], Rgba(0x00FF00FF));
    if (c.squareOnly) {
      // The first pixel below the picture and the first to its right must be padding.
      EXPECT_EQ(pixels[300 * pitch], TColor32());
      EXPECT_EQ(pixels[600], TColor32());
    }
    texture->Unlock();
  }
}

// An odd-sized picture drawn enlarged keeps its edges: filtering at the borders clamps to the picture's
// own outer pixels on every side, never to anything beyond them.
TEST_F(GLTextureTest, EnlargedPicturesKeepTheirEdges) {
  std::shared_ptr<TTexture> texture = SolidTexture("red.png", 5, 3, 0xFF0000FF);
  ASSERT_TRUE(texture);
  BeginFrame(0x000000FF);
  // 20 x 12 pixels from (90.5, 94.5): every pixel whose centre lies inside is wholly red.
  texture->DrawSprite(TDrawSpec(TVec2(100.5f, 100.5f), 1, 4, 0));
  // Pixel centres lie at halves, so pixels 90 and 110 have theirs exactly on the left and right
  // edges, and 94 and 106 on the top and bottom ones. Leaving those out gives 19 x 11 pixels that
  // must be covered whatever the rasteriser does with ties.
  const TRect inside(91, 95, 110, 106);
  const std::vector<TColor32> drawn = mDisplay.Pixels(inside);
  EndFrame();
  for (size_t i = 0; i < drawn.size(); ++i) {
    // Turns the index back into a screen position: with 19 pixels to a row, i = 20 is column 1 of
    // row 1, or (92, 96).
    SCOPED_TRACE(testing::Message() << inside.left + int(i) % inside.Width() << ","
                                    << inside.top + int(i) / inside.Width());
    EXPECT_EQ(drawn[i], Rgba(0xFF0000FF));
  }
}

TEST_F(GLTextureTest, AlphaComesFromTheFileTheFlagsOrTheOptions) {
  PngSpec rgb;
  rgb.colorType = PNG_COLOR_TYPE_RGB;
  // One row of three bytes makes a single white RGB pixel, with no alpha channel to detect.
  rgb.rows = {{255, 255, 255}};
  mImages.Add("opaque.png", EncodePng(rgb));
  AddPng("clear.png", 2, 2, White);  // opaque pixels, but an alpha channel
  EXPECT_FALSE(TTexture::Get("opaque.png")->HasAlpha());
  EXPECT_TRUE(TTexture::Get("clear.png")->HasAlpha());
  EXPECT_TRUE(TTexture::Get("opaque.png?alpha")->HasAlpha());
  EXPECT_TRUE(TTexture::Get("opaque.png", TTexture::kGetAlpha)->HasAlpha());
  // The no-alpha choice is not in the key, so a plain clear.png still held elsewhere would answer
  // with its own alpha; the mipmap option gives this request a separate entry.
  EXPECT_FALSE(TTexture::Get("clear.png?mipmap", TTexture::kGetNoAlpha)->HasAlpha());
}

TEST_F(GLTextureTest, MergedAlphaComesFromTheRedOfTheSecondImage) {
  mImages.Add("a.jpg", EncodeJpeg(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 255)));
  // Only red varies, 0 in the left half and 255 in the right. Green and blue stay 255, so low
  // alpha can come from no other channel.
  std::vector<uint8_t> mask;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) mask.insert(mask.end(), {uint8_t(x < 4 ? 0 : 255), 255, 255});
  mImages.Add("a_alpha.jpg", EncodeJpeg(8, 8, 3, mask));
  // The alpha image's missing extension is resolved too, as the name checked below shows.
  std::shared_ptr<TTexture> merged = TTexture::GetMerged("a.jpg", "a_alpha");
  ASSERT_TRUE(merged);
  EXPECT_TRUE(merged->HasAlpha());
  EXPECT_EQ(merged->GetName(), str("a.jpg.a_alpha.jpg"));
  TColor32* pixels;
  unsigned pitch;
  ASSERT_TRUE(merged->Lock(&pixels, &pitch));
  // JPEG is lossy, hence the margins of 8. Columns 1 and 6 lie on either side of the mask's step
  // at x = 4.
  EXPECT_LE(pixels[3 * pitch + 1].Alpha(), 8);
  EXPECT_GE(pixels[3 * pitch + 6].Alpha(), 247);
  EXPECT_GE(pixels[3 * pitch + 1].Red(), 247);
  merged->Unlock();

  // An alpha image of another pitch is ignored.
  mImages.Add("b_alpha.jpg", EncodeJpeg(32, 32, 3, std::vector<uint8_t>(32 * 32 * 3, 0)));
  std::shared_ptr<TTexture> mismatched = TTexture::GetMerged("a.jpg", "b_alpha.jpg");
  ASSERT_TRUE(mismatched);
  ASSERT_TRUE(mismatched->Lock(&pixels, &pitch));
  // Had the black 32 x 32 mask been applied, alpha would be 0; 255 shows the first picture was
  // left opaque.
  EXPECT_EQ(pixels[0].Alpha(), 255);
  mismatched->Unlock();

  // A missing alpha image fails the whole merge, unlike one of the wrong pitch, which is merely
  // ignored.
  EXPECT_EQ(TTexture::GetMerged("a.jpg", "none.png"), nullptr);
  EXPECT_EQ(TTexture::GetMerged("a.jpg", "none"), nullptr);
}

TEST_F(GLTextureTest, MipmappedTexturesHaveEveryLevel) {
  AddPng("checker.png", 64, 64, [](int x, int y) { return (x + y) % 2 ? 0xFFFFFFFFu : 0x000000FFu; });
  std::shared_ptr<TTexture> texture = TTexture::Get("checker.png", TTexture::kGetMipmap);
  ASSERT_TRUE(texture);
  // The level query below reads whichever texture is bound, so this one has to be bound first.
  static_cast<TGLTextureData*>(texture->GetData())->Bind();
  GLint width = 0;
  // Halving 64 gives 32, 16, 8, 4, 2 and 1, so level 6 is the last and one pixel wide.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 6, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, 1);
  // Drawn at an eighth of its size, the checker averages to grey.
  BeginFrame(0x000000FF);
  texture->DrawSprite(100, 100, 1, 0.125f, 0, 0);
  // Equal numbers of 0 and 255 average to 127.5, close to 0x80; the tolerance of 12 allows for
  // differences in filtering.
  EXPECT_TRUE(Near(mDisplay.Pixel(100, 100), Rgba(0x808080FF), 12));
  EndFrame();
}

TEST_F(GLTextureTest, CreatedTexturesAreBlankAndRegisteredByAddress) {
  std::shared_ptr<TTexture> texture = TTexture::Create(100, 50, true);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->GetWidth(), 100u);
  EXPECT_EQ(texture->GetHeight(), 50u);
  EXPECT_TRUE(texture->HasAlpha());
  // Without a file name the key is the object's address in hexadecimal, with r as the closing
  // mark.
  const str name = str::getFormatted("%" PRIxPTR ":tex:r", reinterpret_cast<uintptr_t>(texture.get()));
  EXPECT_EQ(mAssets.GetAsset(name), texture);
  TColor32* pixels;
  unsigned pitch;
  ASSERT_TRUE(texture->Lock(&pixels, &pitch));
  EXPECT_EQ(pixels[0], TColor32());
  texture->Unlock();
  // Both names are empty, which leaves just the dot between them.
  EXPECT_EQ(texture->GetName(), str("."));

  // A width of 8192 is refused with null and, unlike the unreadable picture earlier, something is
  // logged.
  EXPECT_EQ(Logged([] { EXPECT_EQ(TTexture::Create(8192, 8, true), nullptr); }).empty(), false);
}

TEST_F(GLTextureTest, DrawSpriteCentresMirrorsAndSkipsSimpleTextures) {
  // Left half red, right half green; top row blue.
  AddPng("sprite.png", 4, 4, [](int x, int y) {
    return y == 0 ? 0x0000FFFFu : x < 2 ? 0xFF0000FFu : 0x00FF00FFu;
  });
  std::shared_ptr<TTexture> texture = TTexture::Get("sprite.png");
  // Simple is part of the key, so this is a second texture from the same file, not the one above.
  std::shared_ptr<TTexture> simple = TTexture::GetSimple("sprite.png");
  ASSERT_TRUE(texture && simple);
  TRenderer* renderer = Renderer();
  ASSERT_TRUE(renderer->BeginDraw(false));
  mDisplay.Clear(Rgba(0x000000FF));
  texture->DrawSprite(50, 50, 1, 1, 0, 0);  // outside 2D: nothing
  EXPECT_EQ(mDisplay.Pixel(50, 50), Rgba(0x000000FF));
  renderer->Begin2d();
  texture->DrawSprite(50, 50, 1, 1, 0, 0);
  texture->DrawSprite(150, 50, 1, 1, 0, TDrawSpec::kMirrorHorizontal | TDrawSpec::kMirrorVertical);
  texture->DrawSprite(250, 50, 1, 1, 3.14159265f, 0);
  simple->DrawSprite(350, 50, 1, 1, 0, 0);
  renderer->End2d();
  // Centred on (50, 50): pixels 48 to 51.
  EXPECT_EQ(mDisplay.Pixel(48, 48), Rgba(0x0000FFFF));
  // Screen (48, 50) shows source (0, 2), which is red, and (51, 50) shows source (3, 2), which is
  // green; 52 is the first column outside.
  EXPECT_EQ(mDisplay.Pixel(48, 50), Rgba(0xFF0000FF));
  EXPECT_EQ(mDisplay.Pixel(51, 50), Rgba(0x00FF00FF));
  EXPECT_EQ(mDisplay.Pixel(52, 50), Rgba(0x000000FF));
  // Both mirrors and a half turn show the image turned by 180 degrees.
  for (int x : {150, 250}) {
    SCOPED_TRACE(x);
    // Turned by 180 degrees, the top-left pixel shows source (3, 3), green, and the bottom-right
    // one shows source (0, 0), blue.
    EXPECT_EQ(mDisplay.Pixel(x - 2, 48), Rgba(0x00FF00FF));
    EXPECT_EQ(mDisplay.Pixel(x + 1, 48), Rgba(0xFF0000FF));
    EXPECT_EQ(mDisplay.Pixel(x + 1, 51), Rgba(0x0000FFFF));
  }
  // The simple texture was drawn inside 2D mode like the others, yet leaves the background
  // untouched.
  EXPECT_EQ(mDisplay.Pixel(350, 50), Rgba(0x000000FF));
  renderer->EndDraw(false);
}

TEST_F(GLTextureTest, DrawSpecPlacesTheSourceRectangleAndBlendsWithColourAndAlpha) {
  AddPng("sheet.png", 8, 8, [](int x, int) { return x < 4 ? 0xFFFFFFFFu : 0x0000FFFFu; });
  std::shared_ptr<TTexture> texture = TTexture::Get("sheet.png");
  ASSERT_TRUE(texture);
  BeginFrame(0x000000FF);
  // With kUseCentre and no centre given, the position is the rectangle's top-left corner; without
  // the flag the sprite would be centred on it.
  TDrawSpec spec(TVec2(20, 30), 0.5f, 2, TDrawSpec::kUseSourceRect | TDrawSpec::kUseCentre);
  spec.mSourceRect = TRect(4, 0, 8, 8);  // sampled inside, away from the white half's edge
  spec.mColor = TColor(1, 0.5f, 1, 1);
  spec.mBlendMode = TRenderer::kBlendAdditiveAlpha;
  texture->DrawSprite(spec);
  // The blue half, doubled to 8x16 from (20, 30), at half strength.
  EXPECT_TRUE(Near(mDisplay.Pixel(23, 31), TColor32(0, 0, 128, 255)));
  EXPECT_TRUE(Near(mDisplay.Pixel(27, 45), TColor32(0, 0, 128, 255)));
  // The 4 x 8 source doubled covers columns 20 to 27 and rows 30 to 45, so 28 and 46 are the first
  // outside.
  EXPECT_EQ(mDisplay.Pixel(28, 30), Rgba(0x000000FF));
  EXPECT_EQ(mDisplay.Pixel(20, 46), Rgba(0x000000FF));
  // The blend mode stays set on the handler after the sprite is drawn.
  EXPECT_EQ(Handler()->GetBlendMode(), TRenderer::kBlendAdditiveAlpha);
  EndFrame();
}

}  // namespace
