#include "render/gl/glletterbox.h"

#include <gtest/gtest.h>

namespace {

TEST(LetterboxFitTest, TheDisplayIsScaledToFitWithItsAspectKeptAndCentred) {
  const struct {
    int outputWidth, outputHeight;
    TRect expected;
  } cases[] = {
      {800, 600, TRect(0, 0, 800, 600)},        // the same size
      {1024, 768, TRect(0, 0, 1024, 768)},      // the same aspect
      {1920, 1080, TRect(240, 0, 1680, 1080)},  // wider: bars left and right
      {1280, 1024, TRect(0, 32, 1280, 992)},    // taller: bars above and below
      {640, 480, TRect(0, 0, 640, 480)},        // smaller
      {1366, 768, TRect(171, 0, 1195, 768)},    // odd margins round down on the left
  };
  for (const auto& c : cases)
    EXPECT_EQ(TGLLetterbox::Fit(800, 600, c.outputWidth, c.outputHeight), c.expected)
        << c.outputWidth << "x" << c.outputHeight;
}

}  // namespace
