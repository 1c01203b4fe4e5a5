/*
 * Builds small PNG and JPEG files in memory, runs them through the two loaders and checks the
 * pixels, size, pitch and alpha flag that come back. A test encodes a picture, stores it in mFiles
 * under a fixed name and has the loader open that name, so the loaders run on file names as they
 * would elsewhere. The buffer lands in a Decoded, which must know which decoder made it to release
 * it. Tests of bad input expect a false result and a null buffer, and capture stderr around the
 * decoding.
 */
#include "render/imageload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/closing.h"
#include "support/filesandbox.h"
#include "support/imagefiles.h"

namespace {

// A decoded buffer, released by its decoder.
struct Decoded {
  // Runs after failed loads too, so both free functions are also handed a null pointer.
  ~Decoded() {
    if (png)
      EzPngFreeImage(pixels);
    else
      EzJpegFreeImage(pixels);
  }
  // Pitch counts pixels, not bytes, and nothing is range checked. In a 300 x 600 image with pitch
  // 1024, At(299, 599) reads element 599 * 1024 + 299 = 613675.
  TColor32 At(int x, int y) const { return pixels[size_t(y) * pitch + x]; }

  // Chooses the free function, so it must be false before a JPEG buffer is stored here.
  bool png = true;
  bool ok = false;
  TColor32* pixels = nullptr;
  // hasAlpha starts at -1, neither of the values the PNG tests expect, so a 0 or 1 shows that the
  // loader wrote it.
  int width = 0, height = 0, pitch = 0, hasAlpha = -1;
};

class ImageLoadTest : public ::testing::Test {
 protected:
  // Calls within one test reuse the same file name, so the bytes added last must be the ones
  // opened.
  void DecodePng(const std::string& bytes, Decoded* image) {
    mFiles.Add("image.png", bytes);
    image->ok = EzPngLoadImage("image.png", &image->pixels, &image->width, &image->height, &image->pitch,
                               &image->hasAlpha);
  }
  void DecodeJpeg(const std::string& bytes, Decoded* image) {
    mFiles.Add("image.jpg", bytes);
    // Set before the load, so that the destructor picks the JPEG release whatever the outcome.
    image->png = false;
    image->ok = EzJpegLoadImage("image.jpg", &image->pixels, &image->width, &image->height, &image->pitch);
  }

  FileSandbox mSandbox;
  MemoryFiles mFiles;
};

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return std::vector<uint8_t>(values.begin(), values.end());
}

TEST(ImagePitchTest, IsTheSmallestPowerOfTwoNotBelowTheLargerSide) {
  // Each case is width, height and expected pitch. For 300 x 600 the larger side is 600, 512 is
  // too small and 1024 is next. An exact power such as 1024 stays as it is, 1025 goes up to 2048,
  // and an empty image still gets 1.
  const int cases[][3] = {{0, 0, 1},        {1, 1, 1},       {2, 1, 2},      {3, 1, 4},
                          {300, 600, 1024}, {1024, 5, 1024}, {1025, 1, 2048}};
  for (const auto& c : cases) EXPECT_EQ(hmImagePitch(c[0], c[1]), c[2]) << c[0] << "x" << c[1];
}

TEST_F(ImageLoadTest, OnePixelImageHasPitchOne) {
  Decoded image;
  // The callback packs a pixel as red, green, blue, alpha from the highest byte down, so 0x40 is
  // the alpha here. The colours must come back unscaled by it.
  DecodePng(EncodeRgbaPng(1, 1, [](int, int) { return 0x10203040u; }), &image);
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.pitch, 1);
  EXPECT_EQ(image.At(0, 0), TColor32(0x10, 0x20, 0x30, 0x40));
  EXPECT_EQ(image.hasAlpha, 1);
}

TEST_F(ImageLoadTest, ImageSitsTopLeftInATransparentSquare) {
  PngSpec spec;
  spec.width = 300;
  spec.height = 600;
  spec.colorType = PNG_COLOR_TYPE_RGB;
  spec.rows.assign(600, std::vector<uint8_t>());
  // Each row grows to 900 bytes, three per pixel. The casts wrap at 256, so the last pixel holds
  // red 299 - 256 = 43 and green 599 - 512 = 87.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 300; ++x) spec.rows[y].insert(spec.rows[y].end(), {uint8_t(x), uint8_t(y), 7});
  Decoded image;
  DecodePng(EncodePng(spec), &image);
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.width, 300);
  EXPECT_EQ(image.height, 600);
  EXPECT_EQ(image.pitch, 1024);
  EXPECT_EQ(image.hasAlpha, 0);
  EXPECT_EQ(image.At(0, 0), TColor32(0, 0, 7, 255));
  EXPECT_EQ(image.At(299, 599), TColor32(299 & 0xFF, 599 & 0xFF, 7, 255));
  // Probes just right of the picture, just below it and in the far corner. The last one also shows
  // that the buffer has as many rows as its pitch, 1024, and not just the 600 of the picture.
  EXPECT_EQ(image.At(300, 0), TColor32());
  EXPECT_EQ(image.At(0, 600), TColor32());
  EXPECT_EQ(image.At(1023, 1023), TColor32());
}

TEST_F(ImageLoadTest, PaletteTransparencyGivesAlpha) {
  PngSpec spec;
  spec.width = 2;
  spec.colorType = PNG_COLOR_TYPE_PALETTE;
  spec.palette = {{255, 0, 0}, {0, 0, 255}};
  spec.rows = {Bytes({0, 1})};
  {
    Decoded image;
    DecodePng(EncodePng(spec), &image);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.hasAlpha, 0);
    EXPECT_EQ(image.At(0, 0), TColor32(255, 0, 0, 255));
    EXPECT_EQ(image.At(1, 0), TColor32(0, 0, 255, 255));
  }
  // The alpha list may be shorter than the palette: entry 0 gets 128 and entry 1, which has no
  // value, stays at 255. One such entry is enough to set hasAlpha.
  spec.paletteAlpha = {128};
  Decoded image;
  DecodePng(EncodePng(spec), &image);
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.hasAlpha, 1);
  EXPECT_EQ(image.At(0, 0), TColor32(255, 0, 0, 128));
  EXPECT_EQ(image.At(1, 0), TColor32(0, 0, 255, 255));
}

TEST_F(ImageLoadTest, PaletteIndexBeyondThePaletteStaysInBounds) {
  PngSpec spec;
  spec.width = 3;
  spec.colorType = PNG_COLOR_TYPE_PALETTE;
  spec.palette = {{255, 0, 0}, {0, 0, 255}};
  spec.paletteAlpha = {128};
  // Index 200 points far past the two palette entries. The colour of that third pixel is left
  // open; the load must succeed and its neighbours must be right.
  spec.rows = {Bytes({0, 1, 200})};
  Decoded image;
  testing::internal::CaptureStderr();
  DecodePng(EncodePng(spec), &image);
  testing::internal::GetCapturedStderr();
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.At(0, 0), TColor32(255, 0, 0, 128));
  EXPECT_EQ(image.At(1, 0), TColor32(0, 0, 255, 255));
}

TEST_F(ImageLoadTest, GreyImagesBecomeColour) {
  struct Case {
    const char* name;
    int colorType, bitDepth;
    std::vector<uint8_t> row;
    TColor32 first, second;
    int hasAlpha;
  };
  // Each row holds two pixels. The 16-bit samples are 0x12FF and 0xAB01, of which 0x12 and 0xAB
  // remain. The byte 0x3F holds the 4-bit samples 3 and 15, which scale by 17 to 0x33 and 255.
  // Grey with alpha alternates the two, so 10, 20 is grey 10 with alpha 20.
  const Case cases[] = {
      {"16-bit grey keeps the high byte", PNG_COLOR_TYPE_GRAY, 16, Bytes({0x12, 0xFF, 0xAB, 0x01}),
       TColor32(0x12, 0x12, 0x12, 255), TColor32(0xAB, 0xAB, 0xAB, 255), 0},
      {"4-bit grey expands to 8 bits", PNG_COLOR_TYPE_GRAY, 4, Bytes({0x3F}), TColor32(0x33, 0x33, 0x33, 255),
       TColor32(255, 255, 255, 255), 0},
      {"grey with alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, Bytes({10, 20, 30, 40}), TColor32(10, 10, 10, 20),
       TColor32(30, 30, 30, 40), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PngSpec spec;
    spec.width = 2;
    spec.colorType = c.colorType;
    spec.bitDepth = c.bitDepth;
    spec.rows = {c.row};
    Decoded image;
    DecodePng(EncodePng(spec), &image);
    ASSERT_TRUE(image.ok);
    EXPECT_EQ(image.At(0, 0), c.first);
    EXPECT_EQ(image.At(1, 0), c.second);
    EXPECT_EQ(image.hasAlpha, c.hasAlpha);
  }
}

TEST_F(ImageLoadTest, OneTransparentGreyIsCutOutButNotReportedAsAlpha) {
  PngSpec spec;
  spec.width = 2;
  spec.colorType = PNG_COLOR_TYPE_GRAY;
  spec.transparentColor = true;
  spec.transparent.gray = 50;
  spec.rows = {Bytes({50, 60})};
  Decoded image;
  DecodePng(EncodePng(spec), &image);
  ASSERT_TRUE(image.ok);
  // Only the alpha is checked, as the colour under a fully transparent pixel does not matter.
  EXPECT_EQ(image.At(0, 0).Alpha(), 0);
  EXPECT_EQ(image.At(1, 0), TColor32(60, 60, 60, 255));
  // A caller that goes by the flag alone will not learn of the cut-out pixel.
  EXPECT_EQ(image.hasAlpha, 0);
}

TEST_F(ImageLoadTest, InterlacedImageDecodesLikeAPlainOne) {
  auto pixel = [](int x, int y) { return uint32_t(x * 20) << 24 | uint32_t(y * 20) << 16 | 0x80FFu; };
  PngSpec spec;
  // PNG interlacing works in 8 x 8 tiles, so 9 x 7 covers both a tile cut short in height and the
  // start of a second one across.
  spec.width = 9;
  spec.height = 7;
  for (int y = 0; y < 7; ++y) {
    std::vector<uint8_t> row;
    for (int x = 0; x < 9; ++x) row.insert(row.end(), {uint8_t(x * 20), uint8_t(y * 20), 0x80, 0xFF});
    spec.rows.push_back(row);
  }
  spec.interlaced = true;
  Decoded image;
  DecodePng(EncodePng(spec), &image);
  ASSERT_TRUE(image.ok);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      const uint32_t rgba = pixel(x, y);
      // The shifted values still carry higher bits, so this relies on TColor32 keeping the low
      // byte of each.
      EXPECT_EQ(image.At(x, y), TColor32(rgba >> 24, rgba >> 16, rgba >> 8, rgba)) << x << "," << y;
    }
}

TEST_F(ImageLoadTest, FileGammaIsCorrectedForTheScreen) {
  PngSpec spec;
  spec.colorType = PNG_COLOR_TYPE_GRAY;
  spec.rows = {Bytes({64})};
  spec.gamma = 1.0;  // linear samples look dark on a 2.2 screen unless corrected
  Decoded image;
  DecodePng(EncodePng(spec), &image);
  ASSERT_TRUE(image.ok);
  // 64 / 255 is 0.251; raised to 1 / 2.2 it gives 0.533, which is 136 of 255.
  EXPECT_NEAR(image.At(0, 0).Red(), 136, 2);
}

TEST_F(ImageLoadTest, BadPngFilesFailWithoutABuffer) {
  const std::string good = EncodeRgbaPng(4, 4, [](int, int) { return 0xFFFFFFFFu; });
  std::string corrupt = good;
  corrupt[good.size() / 2] ^= 0x5A;
  PngSpec huge;
  // One past the limit in an otherwise well-formed file, so the size is the reason for refusal.
  huge.width = kMaxImageSide + 1;
  huge.colorType = PNG_COLOR_TYPE_GRAY;
  huge.rows = {std::vector<uint8_t>(size_t(huge.width), 0)};
  // A PNG signature has 8 bytes, so 7 cannot hold one. The second case overwrites the first six
  // bytes and keeps the length. Cutting 30 bytes removes the 12-byte end chunk and part of what
  // comes before it.
  const std::pair<const char*, std::string> cases[] = {
      {"shorter than a signature", good.substr(0, 7)},
      {"no signature", "GIF89a" + good.substr(6)},
      {"truncated", good.substr(0, good.size() - 30)},
      {"corrupt", corrupt},
      {"too wide", EncodePng(huge)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    Decoded image;
    testing::internal::CaptureStderr();
    DecodePng(c.second, &image);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(image.ok);
    EXPECT_EQ(image.pixels, nullptr);
  }
  // Called directly, because DecodePng would add the file first. A missing file and a null name
  // must both be refused.
  Decoded missing;
  EXPECT_FALSE(EzPngLoadImage("missing.png", &missing.pixels, &missing.width, &missing.height, &missing.pitch,
                              nullptr));
  EXPECT_FALSE(
      EzPngLoadImage(nullptr, &missing.pixels, &missing.width, &missing.height, &missing.pitch, nullptr));
}

TEST_F(ImageLoadTest, ColourJpegGivesOpaqueBgraInAZeroedSquare) {
  std::vector<uint8_t> samples;
  // One flat colour loses little in JPEG compression, which allows a tolerance of 2 below.
  for (int i = 0; i < 16 * 8; ++i) samples.insert(samples.end(), {200, 100, 50});
  Decoded image;
  DecodeJpeg(EncodeJpeg(16, 8, 3, samples), &image);
  ASSERT_TRUE(image.ok);
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.height, 8);
  EXPECT_EQ(image.pitch, 16);
  const TColor32 pixel = image.At(5, 5);
  EXPECT_NEAR(pixel.Red(), 200, 2);
  EXPECT_NEAR(pixel.Green(), 100, 2);
  EXPECT_NEAR(pixel.Blue(), 50, 2);
  EXPECT_EQ(pixel.Alpha(), 255);
  // The picture ends at row 7 but the square has 16 rows, so row 8 is the first row of padding.
  EXPECT_EQ(image.At(0, 8), TColor32());
  EXPECT_EQ(image.At(15, 15), TColor32());
}

TEST_F(ImageLoadTest, GreyJpegFillsAllThreeColours) {
  Decoded image;
  DecodeJpeg(EncodeJpeg(8, 8, 1, std::vector<uint8_t>(64, 90)), &image);
  ASSERT_TRUE(image.ok);
  const TColor32 pixel = image.At(3, 3);
  EXPECT_NEAR(pixel.Red(), 90, 1);
  // JPEG may shift the grey slightly, but the three colours come from one sample and must agree
  // exactly.
  EXPECT_EQ(pixel.Green(), pixel.Red());
  EXPECT_EQ(pixel.Blue(), pixel.Red());
  EXPECT_EQ(pixel.Alpha(), 255);
}

TEST_F(ImageLoadTest, BadJpegFilesFailInsteadOfEndingTheProcess) {
  const std::string good = EncodeJpeg(8, 8, 3, std::vector<uint8_t>(8 * 8 * 3, 128));
  // The start-of-frame segment: marker FF C0, length, precision, then the height.
  std::string zeroHeight = good;
  // Counting from the marker, bytes 5 and 6 are the height and 7 and 8 the width, high byte first.
  const size_t frame = zeroHeight.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  zeroHeight[frame + 5] = 0;
  zeroHeight[frame + 6] = 0;
  std::string tooWide = good;
  // Turns the width from 8 into 0x7F08, which is 32520.
  tooWide[frame + 7] = char(0x7F);
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"not a JPEG", "GIF89a and more"},
      {"zero height", zeroHeight},
      {"too wide", tooWide},
      {"CMYK", EncodeJpeg(8, 8, 4, std::vector<uint8_t>(8 * 8 * 4, 10))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    Decoded image;
    testing::internal::CaptureStderr();
    DecodeJpeg(c.second, &image);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(image.ok);
    EXPECT_EQ(image.pixels, nullptr);
    // The message has to name the file, or a player's log would not tell which picture is bad.
    EXPECT_NE(messages.find("image.jpg"), std::string::npos) << messages;
  }
  Decoded missing;
  // DecodeJpeg is bypassed here, so the flag is set by hand for the destructor.
  missing.png = false;
  EXPECT_FALSE(
      EzJpegLoadImage("missing.jpg", &missing.pixels, &missing.width, &missing.height, &missing.pitch));
}

TEST_F(ImageLoadTest, ProgressiveJpegStopsAfterAHundredScans) {
  const std::string progressive = EncodeJpeg(64, 64, 3, std::vector<uint8_t>(64 * 64 * 3, 128), 75, true);
  Decoded image;
  // The limit is inclusive: 100 scans still decode and the 101st makes the load fail.
  DecodeJpeg(WithScans(progressive, 100), &image);
  EXPECT_TRUE(image.ok);
  Decoded endless;
  testing::internal::CaptureStderr();
  DecodeJpeg(WithScans(progressive, 101), &endless);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("more than 100 scans"), std::string::npos);
  EXPECT_FALSE(endless.ok);
  EXPECT_EQ(endless.pixels, nullptr);
}

// A game asked to close needs no more pictures: each kind of file fails between its rows, without a
// message, its size read; decoding works again once a new game starts.
TEST_F(ImageLoadTest, DecodingStopsUnreportedOnceTheGameIsAskedToClose) {
  PngSpec interlaced;
  interlaced.width = interlaced.height = 16;
  interlaced.rows.assign(16, std::vector<uint8_t>(16 * 4, 0x80));
  interlaced.interlaced = true;
  const std::vector<uint8_t> grey(64 * 64 * 3, 128);
  const struct {
    const char* what;
    bool png;
    std::string bytes;
  } rows[] = {
      {"a PNG", true, EncodeRgbaPng(16, 16, [](int, int) { return 0xFF0000FFu; })},
      {"an interlaced PNG", true, EncodePng(interlaced)},
      {"a JPEG", false, EncodeJpeg(64, 64, 3, grey)},
      {"a progressive JPEG", false, EncodeJpeg(64, 64, 3, grey, 75, true)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // The same bytes are decoded first with the request standing and then without it, so a stop
    // that left something behind would show in the second round.
    for (bool closing : {true, false}) {
      if (closing) TClosing::Ask();
      Decoded image;
      testing::internal::CaptureStderr();
      if (row.png)
        DecodePng(row.bytes, &image);
      else
        DecodeJpeg(row.bytes, &image);
      // The request is shared by the whole process; left standing, it would stop the decoding in
      // later rounds and tests.
      TClosing::Reset();
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      EXPECT_EQ(image.ok, !closing);
      EXPECT_EQ(image.pixels != nullptr, !closing);
      EXPECT_EQ(image.width, row.png ? 16 : 64);
    }
  }
}

TEST_F(ImageLoadTest, TruncatedJpegDecodesAsFarAsItGoes) {
  std::vector<uint8_t> noise(64 * 64 * 3);
  // Noise compresses badly, so the file is mostly picture data and losing a quarter of it cuts
  // into the rows.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 7919 >> 3);
  const std::string good = EncodeJpeg(64, 64, 3, noise);
  Decoded image;
  testing::internal::CaptureStderr();
  DecodeJpeg(good.substr(0, good.size() * 3 / 4), &image);
  const std::string messages = testing::internal::GetCapturedStderr();
  // Unlike a truncated PNG, which fails, a cut JPEG still gives a picture, with a warning on
  // stderr.
  ASSERT_TRUE(image.ok) << messages;
  EXPECT_EQ(image.width, 64);
  EXPECT_NE(messages.find("Premature end"), std::string::npos) << messages;
}

}  // namespace
