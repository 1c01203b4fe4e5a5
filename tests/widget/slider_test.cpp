/*
 * Checks a slider from its script description to its pixels: how a value becomes a handle
 * position, how pointer events become values, and which messages reach the panel. SliderTest
 * builds sliders without pictures and reads the log through Take, which also empties it, so a
 * check sees just what came after the last one. The same numbers recur: a length of 200 with a
 * handle of 20 leaves 180 of travel, so the value 0.5 puts the handle at 90. GLSliderTest gives
 * its sliders small solid pictures and reads back the drawn pixels.
 */
#include "widget/slider.h"

#include <gtest/gtest.h>
#include <lua5.1/lua.hpp>

#include <cmath>
#include <string>

#include "render/vertexset.h"
#include "script/luatable.h"
#include "support/casename.h"
#include "support/glwidgetfixture.h"
#include "widget/image.h"
#include "window/windowstyle.h"

namespace {

// Sliders in the panel, which takes their messages; the handle is sized by hand (no pictures here).
class SliderTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    mScript->AddWindowType("TSlider", TSlider::ClassId());
    // The panel takes these four kinds, so such a message stops there and leaves one log line; a
    // message it does not take would go on to the dialog and be logged there too.
    mPanel->mTakesMessages = {TMessage::kSliderChanged, TMessage::kSliderReleased,
                              TMessage::kSliderClickBefore, TMessage::kSliderClickAfter};
  }
  // A slider of the keys with a handle of 20 x 20.
  TSlider* MakeSlider(const std::string& keys) {
    auto* slider = Make<TSlider>("TSlider { name = 's', " + keys + " }", "s");
    slider->GetHandle()->SetWindowSize(20, 20);
    // The handle's place depends on its size, so it is worked out again after the resize.
    slider->UpdateSliderPos();
    return slider;
  }
};

constexpr char kHorizontal[] = "x = 0, y = 100, w = 200, h = 20";

// The second argument silences a set when true. Three of the four sets are loud, and setting 0
// over 0 is one of them: an unchanged value is still reported.
TEST_F(SliderTest, ValuesAreClampedAndEveryLoudSetTellsTheParent) {
  TSlider* slider = MakeSlider(kHorizontal);
  slider->SetValue(1.5f, false);
  EXPECT_EQ(slider->GetValue(), 1);
  EXPECT_EQ(slider->GetHandle()->GetRect().left, 180);
  slider->SetValue(-3, false);
  EXPECT_EQ(slider->GetValue(), 0);
  slider->SetValue(0, false);
  slider->SetValue(0.5f, true);
  EXPECT_EQ(slider->GetHandle()->GetRect().left, 90);
  EXPECT_EQ(Take(), (ProbeLog{"panel:message 9 s", "panel:message 9 s", "panel:message 9 s"}));
}

struct OrientationCase {
  const char* name;
  const char* keys;
  bool horizontal;
};

class SliderOrientationTest : public SliderTest, public testing::WithParamInterface<OrientationCase> {};

TEST_P(SliderOrientationTest, HorizontalWhenToldElseWhenWiderThanHigh) {
  EXPECT_EQ(MakeSlider(GetParam().keys)->IsHorizontal(), GetParam().horizontal);
}

// Square shows that the comparison is strict: 20 by 20 is not wider than high, so it runs
// vertically. In WideToldNot, hslider = 0 has to read as false, although Lua itself counts 0 as
// true.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderOrientationTest,
    testing::Values(OrientationCase{"Wide", "w = 200, h = 20", true},
                    OrientationCase{"Square", "w = 20, h = 20", false},
                    OrientationCase{"High", "w = 20, h = 200", false},
                    OrientationCase{"HighToldHorizontal", "w = 20, h = 200, hslider = true", true},
                    OrientationCase{"WideToldNot", "w = 200, h = 20, hslider = 0", false}),
    NameOfCase());

TEST_F(SliderTest, ASliderIsAsThickAsItsHandleAndOffset) {
  // On a vertical slider yoffset moves the handle across the rail, which is along x. With a handle
  // of 20 and an offset of -4 the width grows from 20 to 24, while the length stays 200.
  TSlider* slider = MakeSlider("x = 0, y = 0, w = 20, h = 200, yoffset = -4");
  slider->SetSliderSize();
  EXPECT_EQ(slider->GetRect(), TRect(0, 0, 24, 200));
  EXPECT_EQ(slider->GetHandle()->GetRect().left, -4);
}

TEST_F(SliderTest, DraggingMapsThePointerOverTheWholeLength) {
  TSlider* slider = MakeSlider(kHorizontal);
  Send(TEvent::kEventMouseDown, 10, 110);
  EXPECT_EQ(Take(), ProbeLog{"dialog:focus"}) << "a press on the handle sends nothing";
  Send(TEvent::kEventMouseMove, 150, 110);
  // The value is the pointer's place over the full length, 150 / 200 = 0.75, but the handle is
  // placed on its travel, 0.75 * 180 = 135. The point where it was grabbed therefore does not stay
  // under the pointer.
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.75f);
  EXPECT_EQ(slider->GetHandle()->GetRect().left, 135);
  // Leaving keeps the drag; beyond the end the value stops at 1.
  slider->OnMouseLeave();
  Send(TEvent::kEventMouseMove, 390, 290);
  EXPECT_EQ(slider->GetValue(), 1);
  Send(TEvent::kEventMouseUp, 390, 290);
  EXPECT_EQ(Take(), (ProbeLog{"panel:message 9 s", "panel:message 9 s", "panel:message 10 s"}));
  // The drag is over and the slider no longer follows the mouse.
  Send(TEvent::kEventMouseMove, 50, 110);
  EXPECT_EQ(slider->GetValue(), 1);
}

TEST_F(SliderTest, APressOnTheRailOnlyTellsWhichSide) {
  TSlider* slider = MakeSlider(kHorizontal);
  slider->SetValue(0.5f, true);
  // The value 0.5 puts the handle at 90 to 110, so 20 lies before it and 150 after it. The value
  // stays put; moving the slider is left to whoever gets the message.
  Send(TEvent::kEventMouseDown, 20, 110);
  Send(TEvent::kEventMouseDown, 150, 110);
  EXPECT_EQ(slider->GetValue(), 0.5f);
  EXPECT_EQ(Take(), (ProbeLog{"panel:message 11 s", "dialog:focus", "panel:message 12 s", "dialog:focus"}));
}

TEST_F(SliderTest, VerticalSlidersRunDown) {
  TSlider* slider = MakeSlider("x = 100, y = 0, w = 20, h = 200");
  Send(TEvent::kEventMouseDown, 110, 10);
  Send(TEvent::kEventMouseMove, 110, 50);
  EXPECT_FLOAT_EQ(slider->GetValue(), 0.25f);
  EXPECT_EQ(slider->GetHandle()->GetRect().top, 45);
  Send(TEvent::kEventMouseUp, 110, 50);
  Send(TEvent::kEventMouseDown, 110, 5);
  // Drops the lines of the drag and of the press above the handle, so that just the press below it
  // is compared.
  Take();
  Send(TEvent::kEventMouseDown, 110, 190);
  EXPECT_EQ(Take(), (ProbeLog{"panel:message 12 s", "dialog:focus"}));
}

TEST_F(SliderTest, ASliderOfNoLengthReadsZero) {
  TSlider* slider = MakeSlider("x = 0, y = 0, w = 0, h = 20, hslider = true");
  ASSERT_EQ(slider->GetWindowWidth(), 0);
  // Dividing the pointer's place by a length of 0 would give infinity or not a number, so the
  // value has to stay 0. The handlers are called directly because the slider has no width for a
  // pointer event to hit.
  EXPECT_TRUE(slider->OnMouseDown(TPoint(5, 5)));
  EXPECT_TRUE(slider->OnMouseMove(TPoint(5, 5)));
  EXPECT_EQ(slider->GetValue(), 0);
  EXPECT_FALSE(std::isnan(slider->GetValue()));
}

// An empty style clears the name, which belongs to the window's keys, but leaves the direction
// found by the first Init.
TEST_F(SliderTest, ASecondInitReadsOnlyTheWindowsOwnKeys) {
  TSlider* slider = MakeSlider(kHorizontal);
  lua_newtable(L);
  TLuaTable empty(L);
  TWindowStyle style(&empty);
  slider->SetName("renamed");
  slider->Init(style);
  EXPECT_TRUE(slider->IsHorizontal());
  EXPECT_STREQ(slider->GetName().c_str(), "");
}

TEST(SliderQuadTest, TwoTrianglesOverTheQuadWithOptionalSwap) {
  TTransformedLitVert vertices[6];
  // The third vector adds to the size, 4 + 1 = 5 and 8 + 2 = 10, and the fourth divides the
  // texture coordinates, which end at 1 / 2 and 1 / 4.
  TSlider::MakeQuad2d(vertices, TVec2(10, 20), TVec2(4, 8), TVec2(1, 2), TVec2(2, 4), false);
  const float corners[6][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(vertices[i].pos.x, 10 + corners[i][0] * 5);
    EXPECT_EQ(vertices[i].pos.y, 20 + corners[i][1] * 10);
    EXPECT_EQ(vertices[i].pos.z, 0.1f);
    EXPECT_EQ(vertices[i].w, 0.5f);
    EXPECT_EQ(vertices[i].uv.x, corners[i][0] / 2);
    EXPECT_EQ(vertices[i].uv.y, corners[i][1] / 4);
    EXPECT_EQ(vertices[i].diffuse, TColor32(255, 255, 255, 255));
    EXPECT_EQ(vertices[i].specular, TColor32(0, 0, 0, 255));
  }
  TSlider::MakeQuad2d(vertices, TVec2(10, 20), TVec2(4, 8), TVec2(0, 0), TVec2(1, 1), true);
  // Swapped: the quad's length (its height) runs along x.
  EXPECT_EQ(vertices[4].pos.x, 18);
  EXPECT_EQ(vertices[4].pos.y, 24);
  // Vertex 1 is the corner (1, 0). Unswapped it would lie at (14, 20); swapped, its step of 4 goes
  // down instead.
  EXPECT_EQ(vertices[1].pos.x, 10);
  EXPECT_EQ(vertices[1].pos.y, 24);
}

// Rails of 10 x 4 pictures (10 across the rail, 4 along it): a red start, a green middle and a blue
// end; a white handle of 12 x 12.
class GLSliderTest : public GLWidgetFixture {
 protected:
  void SetUp() override {
    GLWidgetFixture::SetUp();
    mScript->AddWindowType("TSlider", TSlider::ClassId());
    WriteSolidPng("top.png", 10, 4, 0xFF0000FF);
    WriteSolidPng("mid.png", 10, 4, 0x00FF00FF);
    WriteSolidPng("bot.png", 10, 4, 0x0000FFFF);
    WriteSolidPng("handle.png", 12, 12, 0xFFFFFFFF);
  }
  TSlider* MakeSlider(const char* name, const std::string& keys) {
    auto* slider = Make<TSlider>("TSlider { name = '" + std::string(name) +
                                     "', railtop = 'top.png', railmid = 'mid.png', railbot = 'bot.png',"
                                     " sliderimage = 'handle.png', " +
                                     keys + " }",
                                 name);
    // Set silently, so the log stays empty. The handle has the size of its picture here and needs
    // no resize by hand.
    slider->SetValue(0.5f, true);
    return slider;
  }
};

TEST_F(GLSliderTest, TheRailRunsAlongTheSliderWithTheHandleOnIt) {
  TSlider* horizontal = MakeSlider("h", "x = 100, y = 100, w = 100, h = 5");
  EXPECT_EQ(horizontal->GetRect(), TRect(100, 100, 200, 112)) << "as thick as the handle";
  MakeSlider("v", "x = 300, y = 100, w = 5, h = 100");
  BeginFrame(0x000000FF);
  // Across: rows 101 to 110; along: the caps 4 long, the middle stretched between them.
  EXPECT_TRUE(Near(Pixel(102, 105), Rgba(0xFF0000FF)));
  EXPECT_TRUE(Near(Pixel(120, 101), Rgba(0x00FF00FF)));
  EXPECT_TRUE(Near(Pixel(130, 109), Rgba(0x00FF00FF)));
  // The end cap starts at 200 - 4 = 196, so this is the middle's last column, where blending past
  // the picture's edge would show.
  EXPECT_TRUE(Near(Pixel(195, 105), Rgba(0x00FF00FF))) << "no fading at the middle's end";
  EXPECT_TRUE(Near(Pixel(198, 105), Rgba(0x0000FFFF)));
  EXPECT_TRUE(Near(Pixel(120, 111), Rgba(0x000000FF)));
  // Half the travel, 0.5 * (100 - 12) = 44, puts the handle at 144 to 156. Row 111 is below the
  // rail, so white there can come from the handle alone.
  EXPECT_TRUE(Near(Pixel(150, 111), Rgba(0xFFFFFFFF))) << "the handle, halfway";
  // Down the vertical one, 12 wide: columns 301 to 310.
  EXPECT_TRUE(Near(Pixel(305, 102), Rgba(0xFF0000FF)));
  EXPECT_TRUE(Near(Pixel(305, 150), Rgba(0xFFFFFFFF)));
  EXPECT_TRUE(Near(Pixel(301, 120), Rgba(0x00FF00FF)));
  EXPECT_TRUE(Near(Pixel(305, 198), Rgba(0x0000FFFF)));
  EXPECT_TRUE(Near(Pixel(300, 120), Rgba(0x000000FF)));
  EndFrame();
}

}  // namespace
