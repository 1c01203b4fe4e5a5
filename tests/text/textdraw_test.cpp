#include <gtest/gtest.h>

#include "support/texttest.h"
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
    y += text->GetLineCount() * size + 20;
    TTextGraphic::Destroy(text);
  }
  EndFrame();
  mDisplay.Screenshot("paragraph", TRect(0, 0, 400, 600));
}

}  // namespace
