// The game's questions of the staged data (quit, delete a player, cook a menu with empty slots), drawn on
// a real display in each language: Enter answers No, and No looks it, in a cocoa ring around its face,
// while Yes, its face level with No's, has none. HM_SCREENSHOT_DIR=folder saves them as
// question_<question>_<language>.png.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "toolkit/toolkitfixture.h"
#include "widget/button.h"
#include "widget/text.h"
#include "xml/stringtable.h"

namespace {

constexpr uint32_t kCocoa = 0x4A2C2AFF;
// The caption stands on the button's face this far in from its rounded ends, over its lip.
constexpr int kCaptionInset = 8, kButtonLip = 9;

// A question's dialog (named as its script) and a language.
using Question = std::tuple<const char*, const char*>;

class GLQuestionTest : public GLToolkitFixture, public testing::WithParamInterface<Question> {
 protected:
  void SetUp() override {
    GLToolkitFixture::SetUp();
    for (const char* name :
         {"ui/shade.png", "ui/dialog_small.png", "ui/button_small_up.png", "ui/button_small_down.png",
          "ui/button_small_over.png", "ui/button_small_default_up.png", "ui/button_small_default_down.png",
          "ui/button_small_default_over.png"})
      Stage("graphics", name);
    for (const char* name : {"fonts/body_sans.mvec", "fonts/title_round.mvec"}) Stage("fonts", name);
    for (const char* name : {"audio/sfx/click.ogg", "audio/sfx/hover.ogg"}) Stage("audio", name);
    const std::string strings = std::string("strings/") + Language() + "/strings.xml";
    for (const std::string& name :
         {strings, std::string("scripts/looks.lua"), "scripts/" + Dialog() + ".lua"})
      Stage("data", name);
    ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable(strings.c_str()));
    mScript->EnableStringTable(true);
    mPlatform.SetUpMiniVecDraw();
  }
  std::string Dialog() const { return std::get<0>(GetParam()); }
  const char* Language() const { return std::get<1>(GetParam()); }

  // The face of the dialog's button: where its caption stands on it, out to its rounded ends and down
  // over its lip.
  TRect Face(const std::string& button) {
    TRect caption;
    Get<TText>((button + "_up").c_str())->GetWindowRect(&caption);
    return TRect(caption.left - kCaptionInset, caption.top, caption.right + kCaptionInset,
                 caption.bottom + kButtonLip);
  }
  // Cocoa pixels in the band from 1 to 5 pixels outside the face.
  int CocoaAround(const TRect& face) {
    int cocoa = 0;
    for (int y = face.top - 5; y < face.bottom + 5; ++y) {
      for (int x = face.left - 5; x < face.right + 5; ++x) {
        const bool band =
            x < face.left - 1 || x >= face.right + 1 || y < face.top - 1 || y >= face.bottom + 1;
        if (band && Near(Pixel(x, y), Rgba(kCocoa), 40)) ++cocoa;
      }
    }
    return cocoa;
  }
};

TEST_P(GLQuestionTest, NoIsTheDefaultAndLooksIt) {
  const std::string dialog = Dialog();
  ASSERT_EQ(
      Run("gDeleteName = 'Ana'; PushModal('" + dialog +
          "'); ReadFile('scripts/looks.lua'); ReadFile('scripts/" + dialog + ".lua'); DoFitToChildren()"),
      "");
  auto* yes = Get<TButton>((dialog + "_yes").c_str());
  auto* no = Get<TButton>((dialog + "_no").c_str());
  ASSERT_TRUE(yes && no);
  EXPECT_TRUE(no->IsDefaultButton());
  EXPECT_FALSE(yes->IsDefaultButton());
  const TRect yesFace = Face(dialog + "_yes"), noFace = Face(dialog + "_no");
  EXPECT_EQ(yesFace.top, noFace.top) << "the faces stand level";
  EXPECT_EQ(yesFace.Width(), noFace.Width());

  BeginFrame(0x000000FF);
  mDisplay.Screenshot("question_" + dialog + "_" + Language(), TRect(0, 0, 800, 600));
  // The ring runs all round No's face (its outline is some 2 * (160 + 39) pixels long, a pixel or two wide),
  // and nothing like it around Yes.
  EXPECT_GT(CocoaAround(noFace), 300);
  EXPECT_LT(CocoaAround(yesFace), 60);
  EndFrame();
}

std::string QuestionName(const testing::TestParamInfo<Question>& info) {
  return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(GLQuestions, GLQuestionTest,
                         testing::Combine(testing::Values("quit", "deleteplayer", "menuwarning"),
                                          testing::Values("en", "fr", "it", "de", "es")),
                         QuestionName);

}  // namespace
