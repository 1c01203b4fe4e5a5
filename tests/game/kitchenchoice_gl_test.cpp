// The kitchen choice of the staged data on a real display, in every language, for a player whose story
// has opened the Italian and Asian kitchens. HM_SCREENSHOT_DIR=folder saves it as
// kitchenchoice_<language>.png.
#include <gtest/gtest.h>

#include <string>

#include "game/kitchen/kitchenchoice.h"
#include "game/shell/gamewindowtypes.h"
#include "game/shell/language.h"
#include "game/shell/settings.h"
#include "support/casename.h"
#include "support/prefssandbox.h"
#include "text/textgraphic.h"
#include "toolkit/state/state.h"
#include "toolkit/toolkitfixture.h"
#include "widget/text.h"
#include "xml/stringtable.h"

namespace {

// Stages the scripts, pictures, fonts, sounds and string tables the kitchen choice needs, then
// gives a new player enough beaten levels to open some of the kitchens. Each case takes one
// language code, loads that string table, builds the screen from its script and measures the title
// and text against a fixed rectangle. SetUp stages all the languages but loads none, so the test
// body has to load its own before it builds the screen.
class GLKitchenChoiceTest : public GLToolkitFixture, public testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    GLToolkitFixture::SetUp();
    RegisterGameWindowTypes(Manager());
    for (const char* name :
         {"mainmenu/background.png", "ui/shade.png", "ui/kitchen_card_off.png", "ui/kitchen_card_on.png",
          "ui/kitchen_card_off_over.png", "ui/kitchen_card_disabled.png", "kitchenchoice/italian.png",
          "kitchenchoice/asian.png", "kitchenchoice/french.png", "kitchenchoice/locked.png",
          "ui/button_small_up.png", "ui/button_small_down.png", "ui/button_small_over.png"})
      Stage("graphics", name);
    for (const char* name : {"fonts/body_sans.mvec", "fonts/title_round.mvec"}) Stage("fonts", name);
    for (const char* name : {"audio/sfx/click.ogg", "audio/sfx/hover.ogg"}) Stage("audio", name);
    for (const char* name : {"scripts/looks.lua", "scripts/kitchenchoice.lua"}) Stage("data", name);
    for (const char* language : RLanguage::kCodes)
      Stage("data", std::string("strings/") + language + "/strings.xml");
    mPlatform.SetUpMiniVecDraw();
    mScript->EnableStringTable(true);
    ASSERT_EQ(Run("ReadFile('scripts/looks.lua')"), "");
    // The key is set before the settings exist, since creating them and adding a player may
    // already touch preferences kept under it.
    TPlatform::SetConfig(TPlatform::kEncryptionKey, GamePreferenceKey());
    TSettings::CreateSettings()->CreateNewUser("Ana");
    // Thirty beaten levels is the progress the test's expectations rest on: the Asian button shows
    // and the French one doesn't. Another number can change both.
    TSettings::GetInstance()->GetState()->GetIntBlock("kx_levelsbeat")->SetValue(30);
    Push("screen", TRect(0, 0, 800, 600));
  }
  void TearDown() override {
    TSettings::DeleteSettings();
    GLToolkitFixture::TearDown();
  }
};

TEST_P(GLKitchenChoiceTest, TheTitleAndTextStandOnTheSignAboveTheOpenKitchens) {
  const std::string language = GetParam();
  // Loaded before the screen script runs, so that labels looked up while the screen is built come
  // out in this language.
  ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable(("strings/" + language + "/strings.xml").c_str()));
  ASSERT_EQ(Run("PushModal('kitchenchoice_screen'); ReadFile('scripts/kitchenchoice.lua')"), "");
  // The title's direct parent has to be the game's own window type, which the script can only
  // build because SetUp registered it.
  ASSERT_NE(TWindow::GetCast<RKitchenChoice>(Find("kitchenchoice_title")->GetParent()), nullptr);
  EXPECT_TRUE(Find("kitchenchoice_asian_button")->IsVisible());
  EXPECT_FALSE(Find("kitchenchoice_french_button")->IsVisible());
  // Within the face of the sign the background hangs above the cards.
  const TRect face(240, 35, 562, 132);
  for (const char* name : {"kitchenchoice_title", "kitchenchoice_text"}) {
    const TText* text = Get<TText>(name);
    TRect window, bounds;
    text->GetWindowRect(&window);
    text->GetTextGraphic()->GetTextBounds(&bounds);
    // The text bounds are relative to the window, so the window's corner is added first: a window
    // at left 250 with bounds starting at 10 puts the text at 260, inside the face's 240 to 562.
    EXPECT_TRUE(face.left <= window.left + bounds.left && window.left + bounds.right <= face.right &&
                face.top <= window.top + bounds.top && window.top + bounds.bottom <= face.bottom)
        << language << " " << name << ": " << window.left + bounds.left << "," << window.top + bounds.top
        << " " << window.left + bounds.right << "," << window.top + bounds.bottom;
  }
  // The checks in the loop don't end the test when they fail, so the screenshot is still taken for
  // a language whose text runs off the sign.
  BeginFrame(0x000000FF);
  mDisplay.Screenshot("kitchenchoice_" + language, TRect(0, 0, 800, 600));
  EndFrame();
}

INSTANTIATE_TEST_SUITE_P(GLLanguages, GLKitchenChoiceTest, testing::ValuesIn(RLanguage::kCodes),
                         NameOfCase());

}  // namespace
