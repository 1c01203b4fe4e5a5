#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/drawspec.h"
#include "sprite/sprite.h"
#include "text/textgraphic.h"
#include "toolkit/frame/split9image.h"
#include "toolkit/frame/split9text.h"
#include "toolkitfixture.h"

namespace {

// The nine parts of a 64 x 64 frame picture with borders of 16, each in a colour of its own, row by row.
constexpr uint32_t kParts[9] = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF, 0xFFFFFFFF,
                                0x00FFFFFF, 0xFF00FFFF, 0x808080FF, 0x800000FF};

int Part(int v) {
  return v < 16 ? 0 : v < 48 ? 1 : 2;
}

class GLSplit9Test : public GLToolkitFixture {
 protected:
  void SetUp() override {
    GLToolkitFixture::SetUp();
    WritePng("frame.png", 64, 64, [](int x, int y) { return kParts[Part(y) * 3 + Part(x)]; });
  }
  // The rectangles the frame's slices cover, in its window's coordinates: each slice's part of the
  // picture is drawn centred on its origin, then through its matrix.
  static std::vector<TRect> SliceRects(const KSplit9& frame) {
    std::vector<TRect> rects;
    for (const auto& slice : frame.GetRootSprite()->GetChildren()) {
      const TDrawSpec& spec = slice->mDrawSpec;
      EXPECT_TRUE(spec.mFlags & TDrawSpec::kUseSourceRect);
      const TVec2 half(spec.mSourceRect.Width() / 2.0f, spec.mSourceRect.Height() / 2.0f);
      const TVec2 from = TVec2(-half.x, -half.y) * spec.mMatrix, to = half * spec.mMatrix;
      rects.emplace_back(std::lround(from.x), std::lround(from.y), std::lround(to.x), std::lround(to.y));
    }
    return rects;
  }
  // The parts of the picture the slices show.
  static std::vector<TRect> SourceRects(const KSplit9& frame) {
    std::vector<TRect> rects;
    for (const auto& slice : frame.GetRootSprite()->GetChildren())
      rects.push_back(slice->mDrawSpec.mSourceRect);
    return rects;
  }
};

TEST_F(GLSplit9Test, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
  auto* frame = Make<KSplit9Image>(
      "KSplit9Image { name = 'f', x = 50, y = 40, w = 200, h = 100, image = 'frame.png', "
      "x1 = 16, x2 = 16, y1 = 16, y2 = 16 }",
      "f");
  EXPECT_EQ(frame->GetRect(), TRect(50, 40, 250, 140));
  const std::vector<TRect> expected = {{0, 0, 16, 16},   {16, 0, 184, 16},   {184, 0, 200, 16},
                                       {0, 16, 16, 84},  {16, 16, 184, 84},  {184, 16, 200, 84},
                                       {0, 84, 16, 100}, {16, 84, 184, 100}, {184, 84, 200, 100}};
  EXPECT_EQ(SliceRects(*frame), expected);
  BeginFrame(0x000000FF);
  mDisplay.Screenshot("split9", TRect(0, 0, 300, 200));
  // Sample each slice away from its edges: the colour of its part of the picture.
  const int xs[3] = {50 + 8, 50 + 100, 50 + 192}, ys[3] = {40 + 8, 40 + 50, 40 + 92};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_TRUE(Near(Pixel(xs[column], ys[row]), Rgba(kParts[row * 3 + column]), 4))
          << row << "," << column;
  EndFrame();
}

TEST_F(GLSplit9Test, SlicesWithoutAreaInThePictureAreLeftOut) {
  const struct {
    const char* borders;
    std::vector<TRect> rects;
  } cases[] = {
      {"", {{0, 0, 100, 50}}},  // only the centre: the whole picture over the whole window
      {"x1 = 16", {{0, 0, 16, 50}, {16, 0, 100, 50}}},
      {"x1 = 40, x2 = 40", {{0, 0, 40, 50}, {60, 0, 100, 50}}},  // borders overlapping: no centre column
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "f" + std::to_string(n++);
    auto* frame = Make<KSplit9Image>(
        "KSplit9Image { name = '" + name + "', w = 100, h = 50, image = 'frame.png', " + c.borders + " }",
        name.c_str());
    EXPECT_EQ(SliceRects(*frame), c.rects) << c.borders;
  }
  // No picture, no slices.
  EXPECT_TRUE(Make<KSplit9Image>("KSplit9Image { name = 'bare', w = 10, h = 10 }", "bare")
                  ->GetRootSprite()
                  ->GetChildren()
                  .empty());
}

TEST_F(GLSplit9Test, BordersBeyondThePictureOrTheWindowMeetInTheMiddleOfTheirOverlap) {
  const struct {
    const char* frame;
    std::vector<TRect> sources, rects;
  } cases[] = {
      // A border wider than the 64 px picture takes all of it, and no more.
      {"w = 100, h = 50, x1 = 80", {{0, 0, 64, 64}}, {{0, 0, 80, 50}}},
      // Overlapping borders split the picture where their overlap is halved; no centre is left to stretch.
      {"w = 100, h = 50, x1 = 50, x2 = 30",
       {{0, 0, 42, 64}, {42, 0, 64, 64}},
       {{0, 0, 50, 50}, {70, 0, 100, 50}}},
      // A negative border is none.
      {"w = 100, h = 50, y1 = -10", {{0, 0, 64, 64}}, {{0, 0, 100, 50}}},
      // A window narrower than its borders: the sides share it, and the centre is not drawn mirrored.
      {"w = 20, h = 50, x1 = 16, x2 = 16",
       {{0, 0, 16, 64}, {48, 0, 64, 64}},
       {{0, 0, 10, 50}, {10, 0, 20, 50}}},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "f" + std::to_string(n++);
    auto* frame = Make<KSplit9Image>(
        "KSplit9Image { name = '" + name + "', image = 'frame.png', " + c.frame + " }", name.c_str());
    EXPECT_EQ(SourceRects(*frame), c.sources) << c.frame;
    EXPECT_EQ(SliceRects(*frame), c.rects) << c.frame;
  }
}

TEST_F(GLSplit9Test, AnExpanderEnclosesItsChildrenAndItsFarBorders) {
  auto* empty = Make<RSplit9Expander>(
      "RSplit9Expander { name = 'e', w = 70, h = 30, x2 = 10, y2 = 10, image = 'frame.png' }", "e");
  EXPECT_EQ(empty->GetRect(), TRect(0, 0, 70, 30));
  const struct {
    const char* padding;
    TRect rect;
  } cases[] = {{"padding = 0", TRect(20, 20, 180, 110)}, {"padding = 4", TRect(20, 20, 176, 106)}};
  int n = 0;
  for (const auto& c : cases) {
    const std::string name = "g" + std::to_string(n++);
    auto* grown = Make<RSplit9Expander>(
        "RSplit9Expander { name = '" + name + "', x = 20, y = 20, w = 70, h = 30, x2 = 10, y2 = 10, " +
            c.padding + ", image = 'frame.png', Window { x = 100, y = 50, w = 50, h = 30 } }",
        name.c_str());
    EXPECT_EQ(grown->GetRect(), c.rect) << c.padding;
  }
}

TEST_F(GLSplit9Test, AFramedTextIsSizedToItsTextAndDrawnInsideThePadding) {
  auto* label = Make<RSplit9Text>(
      "RSplit9Text { name = 't', x = 10, y = 10, w = 300, h = 100, image = 'frame.png', x1 = 10, x2 = 10, "
      "y1 = 10, y2 = 10, padding = 4, label = '#Bonjour' }",
      "t");
  EXPECT_EQ(TWindow::GetCast<TText>(label), nullptr);
  EXPECT_EQ(TWindow::GetCast<RSplit9Text>(label), label);
  TRect bounds;
  label->GetTextGraphic()->GetTextBounds(&bounds);
  ASSERT_GT(bounds.Width(), 0);
  EXPECT_EQ(label->GetWindowWidth(), bounds.Width() + 20);
  EXPECT_EQ(label->GetWindowHeight(), bounds.Height() + 20);
  EXPECT_EQ(label->GetInnerRect(), TRect(6, 6, label->GetWindowWidth() - 6, label->GetWindowHeight() - 6));
  BeginFrame(0x000000FF);
  // The frame's white centre behind green letters (the text's default colour).
  int green = 0;
  for (TColor32 c : mDisplay.Pixels(label->GetRect())) green += c.Green() > 200 && c.Red() < 100;
  EXPECT_GT(green, 20);
  EndFrame();
}

}  // namespace
