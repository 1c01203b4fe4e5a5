#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/texture.h"
#include "sprite/sprite.h"
#include "toolkit/widget/buttonedslider.h"
#include "toolkit/widget/dialbutton.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/widget/parentbutton.h"
#include "toolkit/widget/texteditdisable.h"
#include "toolkitfixture.h"
#include "widget/image.h"

namespace {

constexpr float kPi = 3.14159265f;

// The toolkit's buttons built from Lua descriptions in the panel, which records button presses.
class ToolkitButtonTest : public ToolkitFixture {
 protected:
  // The presses the panel received since the last call.
  int Presses() {
    int presses = 0;
    for (const std::string& entry : Take()) presses += entry.rfind("panel:message 3 ", 0) == 0;
    return presses;
  }
};

TEST_F(ToolkitButtonTest, ADisabledButtonIgnoresTheMouseAndKeepsItsDisabledLook) {
  auto* button = Make<RDisableButton>(
      "RDisableButton { name = 'ok', x = 100, y = 100, w = 80, h = 40, disabled = true }", "ok");
  EXPECT_TRUE(button->IsDisabled());
  EXPECT_EQ(button->GetCurrentLayer(), 3);
  Send(TEvent::kEventMouseMove, 120, 120);
  EXPECT_EQ(button->GetCurrentLayer(), 3);
  Send(TEvent::kEventMouseDown, 120, 120);
  Send(TEvent::kEventMouseUp, 120, 120);
  EXPECT_EQ(button->GetCurrentLayer(), 3);
  Send(TEvent::kEventMouseMove, 300, 250);
  EXPECT_EQ(button->GetCurrentLayer(), 3);
  EXPECT_EQ(Presses(), 0);
  // A look chosen behind its back comes back disabled at the next tick.
  button->SetCurrentLayer(0);
  EXPECT_TRUE(button->OnTaskAnimate());
  EXPECT_EQ(button->GetCurrentLayer(), 3);

  button->ToggleState(false);
  EXPECT_EQ(button->GetCurrentLayer(), 0);
  Send(TEvent::kEventMouseMove, 120, 120);
  EXPECT_EQ(button->GetCurrentLayer(), 2);
  Click(120, 120);
  EXPECT_EQ(Presses(), 1);
  EXPECT_EQ(button->GetCurrentLayer(), 2);
  Send(TEvent::kEventMouseMove, 300, 250);
  EXPECT_EQ(button->GetCurrentLayer(), 0);
}

TEST_F(ToolkitButtonTest, EnterPressesADefaultButtonOnlyWhileItIsEnabled) {
  auto* button = Make<RDisableButton>(
      "RDisableButton { name = 'ok', x = 100, y = 100, w = 80, h = 40, default = true, disabled = true }",
      "ok");
  Send(TEvent::kEventChar, 0, 0, TEvent::kEnter);
  EXPECT_EQ(Presses(), 0);
  button->ToggleState(false);
  Send(TEvent::kEventChar, 0, 0, TEvent::kEnter);
  EXPECT_EQ(Presses(), 1);
}

TEST_F(ToolkitButtonTest, AClickedRadioButtonRunsItsCommandAndStaysOff) {
  auto* radio = Make<RDisableButton>(
      "RDisableButton { name = 'r', x = 100, y = 100, w = 40, h = 40, type = kRadio }", "r");
  Send(TEvent::kEventMouseMove, 120, 120);
  EXPECT_EQ(radio->GetCurrentLayer(), 2);
  Click(120, 120);
  EXPECT_EQ(Presses(), 1);
  EXPECT_FALSE(radio->IsOn());
  EXPECT_EQ(radio->GetCurrentLayer(), 2);
  // On: hovered it shows layer 3, left it shows layer 1.
  radio->SetOn(true);
  Send(TEvent::kEventMouseMove, 121, 120);
  EXPECT_EQ(radio->GetCurrentLayer(), 3);
  Send(TEvent::kEventMouseMove, 300, 250);
  EXPECT_EQ(radio->GetCurrentLayer(), 1);
  // Disabled, a click changes nothing, not even the on state.
  radio->ToggleState(true);
  Click(120, 120);
  EXPECT_TRUE(radio->IsOn());
  EXPECT_EQ(Presses(), 0);
}

TEST_F(ToolkitButtonTest, AParentButtonGivesUpItsHoverOverANestedButton) {
  auto* parent = Make<RParentButton>(
      "RParentButton { name = 'dish', x = 100, y = 100, w = 200, h = 100, "
      "  Button { name = 'buy', x = 150, y = 60, w = 40, h = 30 } }",
      "dish");
  auto* buy = Get<TButton>("buy");
  ASSERT_NE(buy, nullptr);
  Send(TEvent::kEventMouseMove, 120, 120);
  EXPECT_EQ(parent->GetState(), TButton::kHover);
  // The hovered parent hears the move as a mouse listener and lets go; the next move reaches the nested
  // button.
  Send(TEvent::kEventMouseMove, 260, 170);
  EXPECT_EQ(parent->GetState(), TButton::kNormal);
  Send(TEvent::kEventMouseMove, 261, 170);
  EXPECT_EQ(parent->GetState(), TButton::kNormal);
  EXPECT_EQ(buy->GetState(), TButton::kHover);
  EXPECT_FALSE(parent->OnMouseMove(TPoint(160, 70)));
  // Back on the parent's own area: the nested button lets go, then the parent takes the hover again.
  Send(TEvent::kEventMouseMove, 120, 120);
  Send(TEvent::kEventMouseMove, 121, 120);
  EXPECT_EQ(parent->GetState(), TButton::kHover);
  EXPECT_EQ(buy->GetState(), TButton::kNormal);
}

TEST_F(ToolkitButtonTest, TheDialTurnsThroughItsSweepWhileHoveredAndBack) {
  auto* dial = Make<RDialButton>(
      "RDialButton { name = 'd', x = 100, y = 100, w = 80, h = 60, sweeplength = 500, sweepradians = "
      "3.14159265 }",
      "d");
  // Its centre is the button's middle unless the description places it.
  EXPECT_FLOAT_EQ(dial->GetDial()->mDrawSpec.mMatrix(2, 0), 40);
  EXPECT_FLOAT_EQ(dial->GetDial()->mDrawSpec.mMatrix(2, 1), 30);
  dial->OnTaskAnimate();
  const auto after = [&](uint32_t ms) {
    mTime.Advance(ms);
    dial->OnTaskAnimate();
    return dial->GetAngle();
  };
  EXPECT_EQ(after(100), 0) << "not hovered";
  Send(TEvent::kEventMouseMove, 120, 120);
  EXPECT_TRUE(dial->IsHovered());
  EXPECT_NEAR(after(250), kPi / 2, 1e-4);
  EXPECT_NEAR(after(400), kPi, 1e-6) << "cut at the sweep";
  // Leaving half-way back turns back from where it is, at the same speed.
  Send(TEvent::kEventMouseMove, 300, 250);
  EXPECT_FALSE(dial->IsHovered());
  EXPECT_NEAR(after(125), 3 * kPi / 4, 1e-4);
  Send(TEvent::kEventMouseMove, 120, 120);
  EXPECT_NEAR(after(125), kPi, 1e-4);
  Send(TEvent::kEventMouseMove, 300, 250);
  EXPECT_NEAR(after(600), 0, 1e-6);
  // The sprite turned with the angle: back at no rotation.
  EXPECT_NEAR(dial->GetDial()->mDrawSpec.mMatrix(0, 0), 1, 1e-4);
  EXPECT_NEAR(dial->GetDial()->mDrawSpec.mMatrix(0, 1), 0, 1e-4);
}

TEST_F(ToolkitButtonTest, ASweepOfNoLengthTurnsAtOnce) {
  auto* dial = Make<RDialButton>(
      "RDialButton { name = 'd', x = 100, y = 100, w = 80, h = 60, sweeplength = 0, dialx = 5, dialy = 6 }",
      "d");
  EXPECT_FLOAT_EQ(dial->GetDial()->mDrawSpec.mMatrix(2, 0), 5);
  dial->OnTaskAnimate();
  Send(TEvent::kEventMouseMove, 120, 120);
  dial->OnTaskAnimate();
  EXPECT_FLOAT_EQ(dial->GetAngle(), kPi);
  Send(TEvent::kEventMouseMove, 300, 250);
  dial->OnTaskAnimate();
  EXPECT_FLOAT_EQ(dial->GetAngle(), 0);
}

TEST_F(ToolkitButtonTest, AnEmptyNameDisablesItsButton) {
  auto* ok = Make<RDisableButton>("RDisableButton { name = 'ok', x = 0, y = 200, w = 80, h = 40 }", "ok");
  auto* edit = Make<RTextEditDisable>(
      "RTextEditDisable { name = 'name', x = 0, y = 0, w = 200, h = 30, disable = 'ok', label = 'a' }",
      "name");
  EXPECT_TRUE(ok->IsDisabled()) << "a text of at most one character at the start";
  edit->OnChar('b');
  EXPECT_FALSE(ok->IsDisabled());
  edit->OnChar(8);
  EXPECT_FALSE(ok->IsDisabled()) << "judged on \"ab\"";
  edit->OnChar(8);
  EXPECT_TRUE(ok->IsDisabled()) << "backspace on \"a\"";
  EXPECT_EQ(std::string(edit->GetText().c_str()), "");
  edit->OnChar(8);
  EXPECT_TRUE(ok->IsDisabled()) << "backspace on nothing";
  edit->OnChar('c');
  EXPECT_FALSE(ok->IsDisabled());
  // Without a button of that name nothing happens.
  auto* lone = Make<RTextEditDisable>(
      "RTextEditDisable { name = 'lone', x = 0, y = 40, w = 200, h = 30, disable = 'nobody' }", "lone");
  EXPECT_TRUE(lone->OnChar('x'));
}

// A slider with a handle picture and a button at the end of its rail.
class GLButtonedSliderTest : public GLToolkitFixture {
 protected:
  void SetUp() override {
    GLToolkitFixture::SetUp();
    WriteSolidPng("handle.png", 20, 40, 0x808080FF);
    WriteSolidPng("handle_over.png", 20, 40, 0xFFFFFFFF);
    mSlider = Make<RButtonedSlider>(
        "RButtonedSlider { name = 's', x = 0, y = 100, w = 300, h = 40, hslider = true, "
        "  sliderimage = 'handle.png', sliderrollimage = 'handle_over.png', "
        "  Button { name = 'more', x = 260, y = 0, w = 40, h = 40 } }",
        "s");
  }
  bool RolledOver() const { return mSlider->GetHandle()->GetTexture() == TTexture::Get("handle_over.png"); }

  RButtonedSlider* mSlider = nullptr;
};

TEST_F(GLButtonedSliderTest, TheSliderLeavesThePointerToItsButtonsUnlessDragging) {
  ASSERT_EQ(mSlider->GetHandle()->GetRect(), TRect(0, 0, 20, 40));
  Send(TEvent::kEventMouseMove, 10, 120);
  EXPECT_TRUE(RolledOver()) << "over the handle";
  const struct {
    int x;
    const char* where;
  } leaving[] = {{280, "over the button"}, {200, "over the bare rail"}};
  for (const auto& c : leaving) {
    Send(TEvent::kEventMouseMove, 10, 120);
    EXPECT_FALSE(mSlider->OnMouseMove(TPoint(c.x, 20))) << c.where;
    EXPECT_FALSE(RolledOver()) << c.where;
  }
  // A drag from the handle goes on over the button.
  Send(TEvent::kEventMouseMove, 10, 120);
  Send(TEvent::kEventMouseDown, 10, 120);
  Send(TEvent::kEventMouseMove, 285, 120);
  EXPECT_NEAR(mSlider->GetValue(), 0.95f, 0.01f);
  Send(TEvent::kEventMouseUp, 285, 120);
  EXPECT_FALSE(mSlider->OnMouseMove(TPoint(285, 20)));
}

}  // namespace
