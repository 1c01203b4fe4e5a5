/*
 * Checks a text window from its description to what it lays out and what a click on it does. The
 * label is resolved into text, the text graphic breaks that into lines and runs, and the tests
 * read sizes, colours and scroll limits off these instead of drawing. The link tests take their
 * click points from the laid-out line heights, so they do not depend on the font's metrics. A
 * click on a link goes by its id to the button of that name, whose command message then shows in
 * the log that Take returns.
 */
#include "widget/text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/casename.h"
#include "support/documents.h"
#include "support/widgetfixture.h"
#include "text/textgraphic.h"
#include "widget/button.h"
#include "xml/stringtable.h"

namespace {

class TextTest : public WidgetFixture {
 protected:
  void SetUp() override {
    WidgetFixture::SetUp();
    mFiles.Write("assets/strings.xml", StringTableDocument({{"greeting", "Hello"}}));
    // The rescan stands between writing the file and loading it, so that the new file can be found
    // by its asset name.
    mFiles.Rescan();
    ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("strings.xml"));
  }
  TText* MakeText(const std::string& keys, const char* name = "t") {
    return Make<TText>("Text { name = '" + std::string(name) + "', w = 200, h = 100, " + keys + " }", name);
  }
  // Needs a text that has laid out at least one line with a run, as nothing is checked. Use the
  // reference at once: a new text or size lays the lines out again.
  const TTextRun& FirstRun(TText* text) { return text->GetTextGraphic()->GetLines()[0]->mRuns[0]; }
};

struct LabelCase {
  const char* name;
  const char* label;
  bool lookup;
  const char* shown;
};

class TextLabelTest : public TextTest, public testing::WithParamInterface<LabelCase> {};

TEST_P(TextLabelTest, LabelsAreLookedUpUnlessLiteralOrNumbers) {
  // Switched before the build, because the label is resolved while the window is built.
  mScript->EnableStringTable(GetParam().lookup);
  BuildIn(mPanel, std::string("Text { name = 't', w = 200, h = 100, label = '") + GetParam().label + "' }");
  EXPECT_STREQ(Get<TText>("t")->GetText().c_str(), GetParam().shown);
}

// "1a" is no number, so it is looked up, and a missing entry shows as "#####". The leading "#"
// marks a literal only while the table is on; with it off, the mark stays in the text.
INSTANTIATE_TEST_SUITE_P(Cases, TextLabelTest,
                         testing::Values(LabelCase{"Label", "greeting", true, "Hello"},
                                         LabelCase{"Literal", "#greeting", true, "greeting"},
                                         LabelCase{"Number", "12.50", true, "12.50"},
                                         LabelCase{"Missing", "1a", true, "#####"},
                                         LabelCase{"LabelWithoutTable", "greeting", false, "greeting"},
                                         LabelCase{"LiteralWithoutTable", "#greeting", false, "#greeting"}),
                         NameOfCase());

TEST_F(TextTest, FontsKeepWhatTheyDoNotGive) {
  TText* plain = MakeText("label = 'a'", "plain");
  EXPECT_EQ(FirstRun(plain).mSize, 16);
  EXPECT_EQ(TColor32(FirstRun(plain).mColor), TColor32(0, 255, 0, 255)) << "green when the screen gives none";
  TText* named = MakeText("label = 'a', font = { 'x' }", "named");
  EXPECT_EQ(FirstRun(named).mSize, 16);
  // A size left out and a size of 0 differ: the first keeps 16, the second gives 12. Colour parts
  // run from 0 to 1, so { 1, 0, 0 } becomes (255, 0, 0) with full alpha.
  TText* zero = MakeText("label = 'a', font = { 'x', 0, { 1, 0, 0 } }", "zero");
  EXPECT_EQ(FirstRun(zero).mSize, 12);
  EXPECT_EQ(TColor32(FirstRun(zero).mColor), TColor32(255, 0, 0, 255));
}

// A width of 0 is enough, even with a height of 20. No text graphic is made, so SetText keeps
// nothing, GetText returns an empty string and a press is refused.
TEST_F(TextTest, AWindowOfNoSizeShowsNothing) {
  std::string log = BuildIn(mPanel, "Text { name = 'empty', w = 0, h = 20, label = 'x' }");
  EXPECT_NE(log.find("ERROR: Attempting to create text window of size(0,0): named 'empty', label 'x'"),
            std::string::npos)
      << log;
  auto* text = Get<TText>("empty");
  EXPECT_EQ(text->GetTextGraphic(), nullptr);
  text->SetText("y");
  EXPECT_STREQ(text->GetText().c_str(), "");
  EXPECT_FALSE(text->OnMouseDown(TPoint(0, 0)));
}

TEST_F(TextTest, TheSameTextIsNotLaidOutAgain) {
  TText* text = MakeText("label = 'one'");
  // Compares the line objects themselves: the same pointer after SetText means that no new layout
  // was made.
  const auto line = text->GetTextGraphic()->GetLines()[0];
  text->SetText("one");
  EXPECT_EQ(text->GetTextGraphic()->GetLines()[0], line);
  text->SetText("two");
  EXPECT_NE(text->GetTextGraphic()->GetLines()[0], line);
}

TEST_F(TextTest, ScrollingRunsOverTheLinesThatDoNotFit) {
  TText* text = MakeText("label = 'a\\nb\\nc\\nd\\ne\\nf\\ng\\nh'");
  // The limit is read from the layout, not written as a number. A scroll of 1 lands half a line
  // past it, so a limit of 3 would give 3.5, while a scroll of 0 gives exactly 0.
  const int last = text->GetTextGraphic()->GetMaxScroll(1, 0);
  ASSERT_GT(last, 0);
  text->SetScroll(1, 0);
  EXPECT_FLOAT_EQ(text->GetTextGraphic()->mScroll, float(last) + 0.5f);
  text->SetScroll(0, 0);
  EXPECT_FLOAT_EQ(text->GetTextGraphic()->mScroll, 0);
}

// A text marked "fit" that runs past its box shrinks until every line fits, never below the least size;
// one that fits keeps its size, and a shorter text after a long one comes back to it.
TEST_F(TextTest, AFittedTextShrinksUntilItsLinesFitTheBox) {
  // Gives one line more than the count: lines(6) ends in "end" and has seven, which leaves each
  // about 14 of the box's 100 pixels.
  const auto lines = [](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "line\n";
    return text + "end";
  };
  TText* text = MakeText("label = 'short', fit = true, font = { 'x', 20 }");
  EXPECT_EQ(text->GetTextGraphic()->GetSize(), 20u);
  TText* unfitted = MakeText("label = 'short', font = { 'x', 20 }", "unfitted");
  for (TText* each : {text, unfitted}) each->SetText(lines(6).c_str());
  EXPECT_GT(unfitted->GetTextGraphic()->GetMaxScroll(1, 0), 0) << "six lines run past 100 pixels at 20";
  EXPECT_EQ(text->GetTextGraphic()->GetMaxScroll(1, 0), 0);
  const unsigned fitted = text->GetTextGraphic()->GetSize();
  EXPECT_LT(fitted, 20u);
  EXPECT_GE(fitted, TText::kLeastFitSize);
  // Sets the size on the graphic directly, past the fitting. If one size more overflows, the
  // fitting did not shrink the text further than it had to.
  text->GetTextGraphic()->SetSize(fitted + 1);
  EXPECT_GT(text->GetTextGraphic()->GetMaxScroll(1, 0), 0) << "the largest size that fits";

  text->SetText(lines(100).c_str());
  EXPECT_EQ(text->GetTextGraphic()->GetSize(), TText::kLeastFitSize);
  text->SetText("short");
  // The size asked for has to be remembered apart from the shrunken one, or the text would stay at
  // the least size.
  EXPECT_EQ(text->GetTextGraphic()->GetSize(), 20u);
  EXPECT_EQ(FirstRun(text).mSize, 20);
}

// A text at (0, 0) whose first line is a link to the button "go", its second a link to "other".
class TextLinkTest : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    mText = MakeText("label = \"<a id='go'>go go go go</a>\\n<a id='other'>other other</a>\\nplain\"");
    // The buttons are made after the text that links to them, so an id is looked up at the click
    // and not at layout. They stand at x = 300, clear of the text's 200 pixels, so no click on a
    // link can hit them.
    Make<TButton>("Button { name = 'go', x = 300, y = 0, w = 10, h = 10 }", "go");
    Make<TButton>("Button { name = 'other', x = 300, y = 20, w = 10, h = 10 }", "other");
  }
  // A point on line 0, 1 or 2 of the text.
  TPoint Line(int line) {
    const auto& lines = mText->GetTextGraphic()->GetLines();
    int y = 0;
    for (int i = 0; i < line; ++i) y += lines[size_t(i)]->mHeight;
    return TPoint(8, y + lines[size_t(line)]->mHeight / 2);
  }

  TText* mText = nullptr;
};

TEST_F(TextLinkTest, AReleaseOnThePressedLinkRunsItsButtonsCommand) {
  Send(TEvent::kEventMouseDown, Line(0).x, Line(0).y);
  Send(TEvent::kEventMouseUp, Line(0).x, Line(0).y);
  // The message carries the button's name, not the text's, and the button's state stays normal
  // because its command runs without the button being pressed.
  EXPECT_EQ(Take(), (ProbeLog{"dialog:focus", "panel:message 3 go"}));
  EXPECT_EQ(Get<TButton>("go")->GetState(), TButton::kNormal);
}

TEST_F(TextLinkTest, AReleaseElsewhereRunsNothingAndForgetsThePress) {
  Send(TEvent::kEventMouseDown, Line(0).x, Line(0).y);
  Send(TEvent::kEventMouseUp, Line(1).x, Line(1).y);
  Send(TEvent::kEventMouseDown, Line(0).x, Line(0).y);
  Send(TEvent::kEventMouseUp, Line(2).x, Line(2).y);
  // Released off every link, and then with no link pressed: the release goes on to the panel.
  EXPECT_FALSE(mText->OnMouseUp(Line(0)));
  // One focus line for each of the two presses and no command message.
  EXPECT_EQ(Take(), (ProbeLog{"dialog:focus", "dialog:focus"}));
}

TEST_F(TextLinkTest, APressOffTheLinksIsNotTaken) {
  Send(TEvent::kEventMouseDown, Line(2).x, Line(2).y);
  const std::string at = std::to_string(Line(2).x) + "," + std::to_string(Line(2).y);
  // The text refuses the press, so it climbs to the panel and then the dialog, though the focus
  // has already been set.
  EXPECT_EQ(Take(), (ProbeLog{"dialog:focus", "panel:down " + at, "dialog:down " + at}));
}

TEST_F(TextLinkTest, LinksToMissingOrOtherWindowsRunNothing) {
  // The first id names no window; the second names the panel, which exists but is not a button.
  // Both end in a logged error.
  mText->SetText("<a id='nothing'>nothing here</a>\n<a id='panel'>panel panel</a>");
  std::string log = Logged([&] { Click(Line(0).x, Line(0).y); });
  EXPECT_NE(log.find("ERROR: Command window nothing not found"), std::string::npos) << log;
  log = Logged([&] { Click(Line(1).x, Line(1).y); });
  EXPECT_NE(log.find("ERROR: Command window panel not a derived class of TButton"), std::string::npos) << log;
}

// A move returns true only when the hovered link changes. Leaving clears the hover, so the same
// point counts as a change again.
TEST_F(TextLinkTest, TheLinkUnderThePointerIsHovered) {
  EXPECT_TRUE(mText->OnMouseMove(Line(0)));
  EXPECT_FALSE(mText->OnMouseMove(Line(0)));
  EXPECT_TRUE(mText->OnMouseLeave());
  EXPECT_TRUE(mText->OnMouseMove(Line(0)));
}

}  // namespace
