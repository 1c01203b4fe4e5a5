// Sprites and animated sprites drawn on a real display, checked by their pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/platform.h"
#include "sprite/animatedsprite.h"
#include "sprite/animatedtexture.h"
#include "sprite/sprite.h"
#include "support/animationfiles.h"
#include "support/faketime.h"
#include "support/gltest.h"
#include "task/tasklist.h"

namespace {

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kBlack = 0x000000FF;

// Each test places sprites by the translation cells (2, 0) and (2, 1) of their matrices, draws one
// frame and reads single pixels back.
class GLSpriteDrawTest : public GLTest {
 protected:
  void Draw(TSprite& sprite) {
    BeginFrame(kBlack);
    sprite.Draw(TDrawSpec(TVec2(), 1, 1, 0), -1);
    EndFrame();
  }
  // Goes a millisecond at a time and runs the idle tasks after each, so an animation's task sees
  // 60 small steps instead of one leap of 60.
  void Advance(uint32_t milliseconds) {
    for (uint32_t i = 0; i < milliseconds; ++i) {
      mTime.Advance(1);
      mPlatform.GetTaskList()->DoAll(TTask::kIdleContext);
    }
  }
  // Red, green and blue of the pixel; the frame buffer's alpha is left out.
  ::testing::AssertionResult PixelIs(int x, int y, uint32_t rgb) {
    // The expected colour takes over the alpha just read, so alpha can never fail the comparison:
    // 0x7F0000FF against a pixel of alpha 0x80 is compared as 0x7F000080.
    const TColor32 pixel = mDisplay.Pixel(x, y);
    return Near(pixel, Rgba((rgb & 0xFFFFFF00u) | pixel.Alpha()), 3);
  }

  // Declared before the platform, so the hand-moved clock is in place when the platform is built
  // and outlives it.
  FakeTime mTime;
  TPlatform mPlatform;
};

TEST_F(GLSpriteDrawTest, AnAnimatedSpriteShowsTheFramesItsScriptPlays) {
  const uint32_t colours[3] = {kRed, kGreen, kBlue};
  // Three columns of 16 pixels: x / 16 is 0 for 0 to 15, 1 for 16 to 31 and 2 for 32 to 47, so a
  // frame's colour tells its index.
  AddPng("anims/lights.png", 48, 16, [&](int x, int) { return colours[x / 16]; });
  mImages.Add("anims/lights.xml", AnimationXml("lights.png", 3, 16, ""));
  std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
  sprite->SetTexture(TAnimatedTexture::Get("anims/lights"));
  ASSERT_TRUE(sprite->GetAnimatedTexture());
  sprite->mDrawSpec.mMatrix(2, 0) = 100;
  sprite->mDrawSpec.mMatrix(2, 1) = 200;
  sprite->Play("DoAnim");
  for (int step = 0; step < 3; ++step) {
    if (step > 0) Advance(60);
    Draw(*sprite);
    // The frame is 16 pixels square, centred on its registration point at the sprite's position.
    EXPECT_TRUE(PixelIs(100, 200, colours[step])) << "frame " << step;
    // A frame of 16 centred on (100, 200) covers x 92 to 107, so 93 and 106 lie just inside, 90
    // and 109 just outside.
    EXPECT_TRUE(PixelIs(93, 193, colours[step])) << "frame " << step;
    EXPECT_TRUE(PixelIs(106, 206, colours[step])) << "frame " << step;
    EXPECT_TRUE(PixelIs(90, 200, kBlack)) << "frame " << step;
    EXPECT_TRUE(PixelIs(109, 200, kBlack)) << "frame " << step;
  }
}

TEST_F(GLSpriteDrawTest, TheRegistrationPointMirrorsWithTheFrame) {
  AddPng("anims/half.png", 64, 32, [](int x, int) { return x < 32 ? kRed : kBlue; });
  mImages.Add("anims/half.xml",
              "<sequence><img name=\"half.png\"/><framelist>"
              "<frame w=\"64\" h=\"32\" regx=\"10\" regy=\"20\"/>"
              "<frame w=\"64\" h=\"32\" regx=\"10\" regy=\"20\" xform=\"1 0 0 1 10 20\" alpha=\"0.5\"/>"
              "</framelist></sequence>");
  std::shared_ptr<TSprite> sprite = TSprite::Create(0, TAnimatedTexture::Get("anims/half"));
  ASSERT_TRUE(sprite->GetTexture());
  sprite->mDrawSpec.mMatrix(2, 0) = 200;
  sprite->mDrawSpec.mMatrix(2, 1) = 200;
  Draw(*sprite);
  // Column 10 of the frame lies on x 200, so column c is at 190 + c: 205 is column 15, red, and
  // 230 is column 40, blue.
  EXPECT_TRUE(PixelIs(205, 200, kRed));
  EXPECT_TRUE(PixelIs(230, 200, kBlue));
  EXPECT_TRUE(PixelIs(170, 200, kBlack));

  sprite->mDrawSpec.mFlags = TDrawSpec::kMirrorHorizontal;
  Draw(*sprite);
  // Mirrored about the registration point, column c is at 210 - c: 170 is now column 40, blue, and
  // 230 is off the frame.
  EXPECT_TRUE(PixelIs(205, 200, kRed));
  EXPECT_TRUE(PixelIs(230, 200, kBlack));
  EXPECT_TRUE(PixelIs(170, 200, kBlue));

  // The second frame's transform moves it by (10, 20); its alpha halves the drawing's.
  sprite->mDrawSpec.mFlags = 0;
  std::static_pointer_cast<TAnimatedTexture>(sprite->GetTexture())->SetCurrentFrame(1);
  Draw(*sprite);
  // The frame now starts at x 200 instead of 190, so 195 is bare; half of red 255 over black gives
  // 0x7F.
  EXPECT_TRUE(PixelIs(195, 200, kBlack));
  EXPECT_TRUE(PixelIs(215, 220, 0x7F0000FF));
}

TEST_F(GLSpriteDrawTest, ChildrenBehindAndInFrontOfTheParent) {
  std::shared_ptr<TSprite> parent = TSprite::Create(0, SolidTexture("red.png", 20, 20, kRed));
  std::shared_ptr<TSprite> behind = TSprite::Create(-1, SolidTexture("green.png", 20, 20, kGreen));
  std::shared_ptr<TSprite> front = TSprite::Create(1, SolidTexture("blue.png", 20, 20, kBlue));
  parent->mDrawSpec.mMatrix(2, 0) = 300;
  parent->mDrawSpec.mMatrix(2, 1) = 300;
  behind->mDrawSpec.mMatrix(2, 0) = 10;
  front->mDrawSpec.mMatrix(2, 0) = -10;
  // The front child is added first, so the order of adding cannot be what puts it on top. The
  // squares cover x 280 to 299, 290 to 309 and 300 to 319: 295 and 305 are the overlaps that show
  // who covers whom.
  parent->AddChild(front);
  parent->AddChild(behind);
  Draw(*parent);
  EXPECT_TRUE(PixelIs(285, 300, kBlue));
  EXPECT_TRUE(PixelIs(295, 300, kBlue));
  EXPECT_TRUE(PixelIs(305, 300, kRed));
  EXPECT_TRUE(PixelIs(315, 300, kGreen));
}

}  // namespace
