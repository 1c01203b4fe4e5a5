/*
 * Draws marked-up paragraphs on screen through the whole text path, from layout to pixels. One
 * test takes a screenshot of a paragraph at three sizes. The other keeps a frame drawn as lines
 * for reference and compares later frames with it, while the rasteriser's running counters tell
 * whether glyphs came from lines or from images.
 */
#include <gtest/gtest.h>

#include "support/texttest.h"
#include "text/hmminivecdraw.h"
#include "text/textgraphic.h"

namespace {

using GLTextDrawTest = TextGLTest;

TEST_F(GLTextDrawTest, MarkedUpParagraph) {
  const char* paragraph =
      "<font face='fonts/title_round.mvec' size='32'>Tolvash</font>\n"
      "The <b>quick</b> brown fox <font color='#D7263D'>jumps</font> over the <i>lazy</i> dog, "
      "<u>twice</u>. <outline color='4A2C2A' size='2'><font color='FFFFFF'>Outlined</font></outline> "
      "café crème brûlée 12€ — “quoted”.";
  BeginFrame(0xFFF4E0FF);
  int y = 10;
  for (unsigned size : {12u, 18u, 32u}) {
    TTextGraphic* text = TTextGraphic::Create(paragraph, 380, 280, 0, "fonts/body_sans.mvec", size,
                                              TColor(0.29f, 0.17f, 0.16f, 1));
    text->Draw(TRect(10, y, 390, y + 280), 1, 0, 1, nullptr);
    // The next copy starts below this one, counting every line at the paragraph's own size and
    // adding a gap of 20 pixels.
    y += text->GetLineCount() * size + 20;
    TTextGraphic::Destroy(text);
  }
  EndFrame();
  mDisplay.Screenshot("paragraph", TRect(0, 0, 400, 600));
}

// Text drawn from the glyph atlas shows the pixels of the same text drawn as lines, opaque text exactly and
// translucent text within the rounding of its alpha; also right after the atlas was emptied and filled
// again.
TEST_F(GLTextDrawTest, TextFromTheGlyphAtlasShowsThePixelsOfItsLines) {
  THmMiniVecDraw* draw = Rasteriser();
  const char* paragraph =
      "<font face='fonts/title_round.mvec' size='26'>Crème brûlée</font>\n"
      "The <b>quick</b> brown fox <i>jumps</i> over <outline color='4A2C2A' size='2'><font color='FFFFFF'>"
      "Größe</font></outline>, señor: 12€ — “très” ÀÉÎÕÜ ßçñ.";
  TTextGraphic* text = TTextGraphic::Create(paragraph, 380, 200, 0, "fonts/body_sans.mvec", 17,
                                            TColor(0.29f, 0.17f, 0.16f, 1));
  // One frame holds the text twice, opaque on the left and at half opacity from column 400 on. The
  // pixels are read before the frame ends.
  auto frame = [&](float scale) {
    BeginFrame(0xFFF4E0FF);
    text->Draw(TRect(10, 10, 390, 210), scale, 0, 1, nullptr);
    text->Draw(TRect(410, 10, 790, 210), scale, 0, 0.5f, nullptr);
    std::vector<TColor32> pixels = mDisplay.Pixels(TRect(0, 0, 800, 210));
    EndFrame();
    return pixels;
  };
  auto expectLines = [](const std::vector<TColor32>& lines, const std::vector<TColor32>& shown) {
    ASSERT_EQ(shown.size(), lines.size());
    // Stops after five wrong pixels, so that a broken frame does not flood the log.
    int wrong = 0;
    for (size_t i = 0; i < lines.size() && wrong < 5; ++i) {
      const bool translucent = i % 800 >= 400;
      if (Near(OpaqueOf(shown[i]), OpaqueOf(lines[i]), translucent ? 2 : 0)) continue;
      ++wrong;
      ADD_FAILURE() << "at " << i % 800 << "," << i / 800 << ": " << RgbaText(shown[i]) << " in place of "
                    << RgbaText(lines[i]);
    }
  };

  // Without a cache every glyph is rasterised into lines.
  draw->SetCacheBudget(0);
  const std::vector<TColor32> lines = frame(1);
  ASSERT_EQ(draw->GetImageDrawnCount(), 0u);
  draw->SetCacheBudget(TSpanCache::kDefaultBudget);
  // The first frame fills the span cache and the next turns replayed glyphs into images. Images
  // made once the atlas has been drawn from wait a frame, so only the third is compared.
  frame(1);
  frame(1);
  const unsigned rasterised = draw->GetRasterisedCount(), before = draw->GetImageDrawnCount();
  expectLines(lines, frame(1));
  // An unchanged count means that no glyph had to be rasterised again.
  EXPECT_EQ(draw->GetRasterisedCount(), rasterised);
  const unsigned fromImages = draw->GetImageDrawnCount() - before;  // glyphs a frame that have an image
  EXPECT_GT(fromImages, 100u);

  // The same text at other sizes fills the atlas until it is emptied.
  const unsigned emptied = draw->GetAtlas().GetEmptiedCount();
  // Two frames at each scale, since a glyph must be met again before it gets an image. The steps
  // are exact in binary, and the upper bound ends the loop if the atlas never fills.
  for (float scale = 1.125f; scale < 3 && draw->GetAtlas().GetEmptiedCount() == emptied; scale += 0.125f) {
    frame(scale);
    frame(scale);
  }
  ASSERT_GT(draw->GetAtlas().GetEmptiedCount(), emptied);
  // This frame may mix lines and new images, and the mixture must not show.
  expectLines(lines, frame(1));
  const unsigned beforeLast = draw->GetImageDrawnCount();
  const std::vector<TColor32> shown = frame(1);
  expectLines(lines, shown);
  // The count is back to that of a settled frame, so the glyphs regained their images.
  EXPECT_EQ(draw->GetImageDrawnCount() - beforeLast, fromImages);
  WriteScreenshotPixels("glyphatlas_lines", 800, lines);
  WriteScreenshotPixels("glyphatlas_images", 800, shown);
  TTextGraphic::Destroy(text);
}

}  // namespace
