/*
 * Checks how a cross-sell window fills itself from assets/xsell/xsell.xml and which links its
 * script globals open. A test writes the XML first, then Build creates the window from the Lua
 * screen text and runs SetupXSell, which fills the texts, hides unused widgets and moves others.
 * The checks then read child windows by name, or call LaunchGameLink, where 1 to 7 stand for the
 * games and 0 for the site. Links that get through land in mOpened in the order they were opened.
 */
#include "widget/xsellwindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/platformdata.h"
#include "support/widgetfixture.h"
#include "widget/text.h"

namespace {

// A cross-sell screen: description texts and buttons for seven games (button n at x = 100 n, y = 100,
// 80 x 40), the site button and logos, and the two centred lines; the browser records what it is asked
// to open.
class XSellWindowTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    mPlatform.GetPlatformData()->SetBrowserOpener([this](const char* url) { mOpened.push_back(url); });
    std::string screen = "XSellWindow { name = 'xsell', w = 800, h = 600, ";
    for (int n = 1; n <= 7; ++n) {
      const std::string i = std::to_string(n);
      // The texts are given no x, so they start at 0; each command passes its own number, which
      // ties button n to game n.
      screen += "Text { name = 'descrip" + i + "', y = 300, w = 300, h = 40, label = 'described " + i +
                "' }, Button { name = 'xsellbutton" + i + "', x = " + std::to_string(100 * n) +
                ", y = 100, w = 80, h = 40, command = function() LaunchGameLink(" + i + ") end }, ";
    }
    screen +=
        "Button { name = 'gamesite', x = 400, y = 500, w = 100, h = 20 },"
        "Window { name = 'sitelogo', x = 100, y = 500, w = 60, h = 30 },"
        "Text { name = 'centertext1', y = 400, w = 400, h = 30, label = 'first' },"
        "Text { name = 'centertext2', y = 440, w = 400, h = 30, label = 'second' } }";
    mScreenDescription = screen;
  }
  // Call this before Build: a test that skips it gets the window as it is without a description.
  void WriteDescription(const std::string& xml) {
    mFiles.Write("assets/xsell/xsell.xml", xml);
    mFiles.Rescan();
  }
  TXSellWindow* Build() {
    auto* window = Make<TXSellWindow>(mScreenDescription, "xsell");
    // Run returns what was logged, so an empty string means the setup reported nothing, even when
    // the file is absent.
    EXPECT_EQ(Run("SetupXSell()"), "");
    return window;
  }
  std::string Text(const char* name) { return Get<TText>(name)->GetText().c_str(); }
  bool Shown(const std::string& name) { return Find(name.c_str())->IsVisible(); }

  std::string mScreenDescription;
  std::vector<std::string> mOpened;
};

// Games are numbered by the order of the gameinfo elements alone; the centertext between the first
// two takes no number. Of the two sitelinks the first is kept.
const char kThreeGames[] =
    "<?xml version=\"1.0\"?>\n<xsell>\n"
    "  <gameinfo description=\"Bake bread\" linktext=\"more\" link=\"https://example.org/1\"/>\n"
    "  <centertext text1=\"Top\" text2=\"Bottom\"/>\n"
    "  <gameinfo description=\"Grow beans\" linktext=\"\" link=\"http://example.org/2\"/>\n"
    "  <gameinfo description=\"Catch fish\" link=\"ftp://example.org/3\"/>\n"
    "  <sitelink link=\"https://example.org/\"/>\n"
    "  <sitelink link=\"https://example.org/second\"/>\n"
    "</xsell>\n";

TEST_F(XSellWindowTest, ThreeGamesFillTheirTextsAndHideTheRest) {
  WriteDescription(kThreeGames);
  TXSellWindow* window = Build();
  EXPECT_EQ(Text("descrip1"),
            "Bake bread <u><font color=\"003cff\"><a id='xsellbutton1'>more</a></font></u>");
  EXPECT_EQ(Text("descrip2"), "Grow beans") << "no link markup for an empty link text";
  EXPECT_EQ(Text("descrip3"), "Catch fish");
  for (int n = 1; n <= 7; ++n) {
    EXPECT_EQ(Shown("descrip" + std::to_string(n)), n <= 3) << n;
    EXPECT_EQ(Shown("xsellbutton" + std::to_string(n)), n <= 3) << n;
  }
  EXPECT_STREQ(window->GetGameLink(2).c_str(), "http://example.org/2");
  EXPECT_STREQ(window->GetSiteLink().c_str(), "https://example.org/");
  EXPECT_EQ(Text("centertext1"), "Top");
  EXPECT_EQ(Text("centertext2"), "Bottom");
  EXPECT_TRUE(Shown("gamesite"));
}

TEST_F(XSellWindowTest, DescribedPositionsAreTheCentres) {
  WriteDescription(kThreeGames);
  Build();
  // Button 2 is described at (200, 100) with 80 x 40, so it spans 200 - 40 = 160 to 240 across and
  // 100 - 20 = 80 to 120 down.
  EXPECT_EQ(Find("xsellbutton2")->GetRect(), TRect(160, 80, 240, 120));
  EXPECT_EQ(Find("xsellbutton7")->GetRect(), TRect(660, 80, 740, 120)) << "hidden ones too";
  EXPECT_EQ(Find("sitelogo")->GetRect(), TRect(70, 485, 130, 515));
  EXPECT_EQ(Find("descrip1")->GetRect(), TRect(0, 300, 300, 340)) << "texts stay where they are";
}

TEST_F(XSellWindowTest, WithoutASiteLinkTheSiteButtonIsHiddenButStillCentred) {
  WriteDescription("<xsell><gameinfo description=\"One\" link=\"https://example.org/1\"/></xsell>");
  Build();
  EXPECT_FALSE(Shown("gamesite"));
  EXPECT_EQ(Find("gamesite")->GetRect(), TRect(350, 490, 450, 510));
  EXPECT_EQ(Text("centertext1"), "first");
}

TEST_F(XSellWindowTest, WithoutTheFileEveryGameIsHiddenAndNothingElse) {
  Build();
  for (int n = 1; n <= 7; ++n) EXPECT_FALSE(Shown("descrip" + std::to_string(n))) << n;
  // Unlike a description that lacks a sitelink, a missing file leaves the site button shown.
  EXPECT_TRUE(Shown("gamesite"));
  EXPECT_TRUE(Shown("sitelogo"));
  EXPECT_EQ(Text("centertext2"), "second");
  Run("LaunchGameLink(1); LaunchGameLink(0)");
  EXPECT_TRUE(mOpened.empty()) << "empty links open nothing";
}

TEST_F(XSellWindowTest, OnlyWebLinksOfTheGamesAndTheSiteOpen) {
  WriteDescription(kThreeGames);
  Build();
  Run("return function() while true do WaitForMessage() end end");  // runs the buttons' commands
  // 8 and -1 match no game and open nothing, 3 is refused for its ftp link, and 0 opens the site,
  // which is why the site comes before the clicked game in mOpened.
  const std::string log = Run("LaunchGameLink(8); LaunchGameLink(-1); LaunchGameLink(3); LaunchGameLink(0)");
  Click(100, 100);  // the button of game 1, centred on (100, 100)
  EXPECT_EQ(mOpened, (std::vector<std::string>{"https://example.org/", "https://example.org/1"}));
  EXPECT_NE(log.find("Refused to open \"ftp://example.org/3\""), std::string::npos) << log;
}

TEST_F(XSellWindowTest, TheGlobalsDoNothingOnceTheirWindowIsGone) {
  WriteDescription(kThreeGames);
  TXSellWindow* window = Build();
  mPanel->OrphanChild(window);
  // Destruction is deferred until the idle event is handled, so that event must come before the
  // globals are called.
  Manager()->SafeDestroyWindow(window);
  Send(TEvent::kEventIdle);
  EXPECT_EQ(Run("SetupXSell(); LaunchGameLink(0)"), "");
  // The description had a site link, so an empty list shows that none outlived the window.
  EXPECT_TRUE(mOpened.empty());
}

}  // namespace
