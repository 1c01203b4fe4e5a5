#include "toolkit/window/game.h"

#include <gtest/gtest.h>

#include "toolkitfixture.h"

namespace {

// The pause screen is stood in for by a DoModal that writes down what it was asked to open.
class GameTest : public ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    ASSERT_EQ(Run("function DoModal(name) gOpened = (gOpened or '') .. name end"), "");
    mGame = Make<RGame>("RGame { name = 'board', w = 400, h = 300 }", "board");
  }

  RGame* mGame = nullptr;
};

TEST_F(GameTest, TheBoardTakesItsScreensKeyboard) {
  EXPECT_EQ(mDialog->GetDefaultFocus(), mGame);
  EXPECT_EQ(TWindow::GetCast<RWindow>(mGame), mGame);
}

TEST_F(GameTest, EscapeOpensThePauseScreenAtOnceAndOtherKeysPassOn) {
  EXPECT_FALSE(mGame->OnKeyDown('p', 0));
  EXPECT_FALSE(mGame->OnKeyDown(13, 0));
  EXPECT_EQ(Global("gOpened"), "nil");
  EXPECT_TRUE(mGame->OnKeyDown(27, 0));
  EXPECT_EQ(Global("gOpened"), "scripts/pause.lua");
}

}  // namespace
