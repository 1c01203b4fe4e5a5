#include "render/picturesahead.h"

#include <gtest/gtest.h>

#include "core/runcharge.h"
#include "render/texture.h"
#include "support/filesandbox.h"
#include "support/gltest.h"
#include "support/imagefiles.h"

namespace {

constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu;

class PicturesAheadTest : public ::testing::Test {
 protected:
  void TearDown() override { TPicturesAhead::Drop(); }

  FileSandbox mSandbox;
  MemoryFiles mFiles;
};

// Names are found as texture loading finds them; each picture is handed over once, a file that cannot
// be decoded gives a picture without pixels, and one that cannot be found gives nothing.
TEST_F(PicturesAheadTest, EachPictureIsTakenOnceUnderTheFileNameLoadingFinds) {
  mFiles.Add("pattern.png", EncodeRgbaPng(3, 2, [](int x, int y) {
               return uint32_t(x * 50) << 24 | uint32_t(y) << 8 | 0xFFu;
             }));
  mFiles.Add("grey.jpg", EncodeJpeg(5, 4, 1, std::vector<uint8_t>(20, 128), 90));
  mFiles.Add("broken.png", "\x89PNG\r\n\x1a\n not a picture");
  TPicturesAhead::Start({"pattern", "grey", "broken.png", "missing"});

  std::unique_ptr<TDecodedPicture> pattern = TPicturesAhead::Take("pattern.png");
  ASSERT_TRUE(pattern);
  EXPECT_EQ(pattern->mWidth, 3);
  EXPECT_EQ(pattern->mHeight, 2);
  EXPECT_EQ(pattern->mPitch, 4);
  EXPECT_EQ(pattern->mPixels[pattern->mPitch + 2], Rgba(0x640001FFu));
  EXPECT_FALSE(TPicturesAhead::Take("pattern.png"));

  std::unique_ptr<TDecodedPicture> grey = TPicturesAhead::Take("grey.jpg");
  ASSERT_TRUE(grey);
  EXPECT_EQ(grey->mWidth, 5);
  EXPECT_EQ(grey->mPixels[0].Red(), grey->mPixels[0].Blue());

  std::unique_ptr<TDecodedPicture> broken = TPicturesAhead::Take("broken.png");
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->mPixels, nullptr);
  EXPECT_FALSE(TPicturesAhead::Take("missing.jpg"));
  EXPECT_FALSE(TPicturesAhead::Take("never-named.png"));
}

// A picture decoded ahead and dropped was decoded all the same: the run under way is charged for it.
TEST_F(PicturesAheadTest, DroppedPicturesAreGoneButCharged) {
  mFiles.Add("red.png", EncodeRgbaPng(20, 10, [](int, int) { return kRed; }));
  TPicturesAhead::Start({"red.png"});
  const int64_t before = TRunCharge::Charged();
  TPicturesAhead::Drop();
  EXPECT_GE(TRunCharge::Charged() - before, 20 * 10 * TRunCharge::kPicturePixel);
  EXPECT_FALSE(TPicturesAhead::Take("red.png"));
}

class GLPicturesAheadTest : public GLTest {
 protected:
  void TearDown() override {
    TPicturesAhead::Drop();
    GLTest::TearDown();
  }
};

// A texture loads the picture decoded ahead (the file changed since shows that it was not read again),
// and a later load of the same file decodes it afresh.
TEST_F(GLPicturesAheadTest, ATextureTakesThePictureDecodedAhead) {
  AddPng("dish.png", 3, 2, [](int, int) { return kRed; });
  TPicturesAhead::Start({"dish"});
  AddPng("dish.png", 3, 2, [](int, int) { return kGreen; });

  std::shared_ptr<TTexture> ahead = TTexture::Get("dish");
  ASSERT_TRUE(ahead);
  EXPECT_EQ(ahead->GetWidth(), 3u);
  EXPECT_EQ(TextureImage(ahead)[5], Rgba(kRed));
  EXPECT_FALSE(TPicturesAhead::Take("dish.png"));

  ahead.reset();
  std::shared_ptr<TTexture> again = TTexture::Get("dish");
  ASSERT_TRUE(again);
  EXPECT_EQ(TextureImage(again)[5], Rgba(kGreen));
}

}  // namespace
