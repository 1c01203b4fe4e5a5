#include "support/texttest.h"

#include <cstdlib>
#include <fstream>

#include "support/tempdir.h"

std::string BuiltFont(const std::string& name) {
  std::ifstream in(std::string(HM_BUILD_DIR) + "/stage/fonts/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TextGLTest::SetUp() {
  GLTest::SetUp();
  for (const char* name : {"fonts/body_sans.mvec", "fonts/title_round.mvec"}) {
    std::string bytes = BuiltFont(name);
    ASSERT_FALSE(bytes.empty()) << name << " was not built";
    mFonts.Add(name, std::move(bytes));
  }
  mPlatform.SetUpMiniVecDraw();
}

void TextGLTest::Screenshot(const std::string& name, const TRect& rect) const {
  const char* folder = std::getenv("HM_SCREENSHOT_DIR");
  if (!folder) return;
  const std::vector<TColor32> pixels = mDisplay.Pixels(rect);
  const int width = rect.Width();
  const std::string png = EncodeRgbaPng(width, rect.Height(), [&](int x, int y) {
    const TColor32 c = pixels[size_t(y) * width + x];
    return uint32_t(c.Red()) << 24 | uint32_t(c.Green()) << 16 | uint32_t(c.Blue()) << 8 | 255u;
  });
  std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary) << png;
}
