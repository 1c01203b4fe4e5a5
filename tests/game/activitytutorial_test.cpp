#include "game/level/activitytutorial.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/activity/activity.h"
#include "game/activity/timed.h"
#include "game/level/activitybar.h"
#include "game/level/level.h"
#include "game/level/tolvash.h"
#include "game/level/tutorialarrow.h"
#include "screenlook.h"
#include "support/documents.h"
#include "support/gameplay.h"
#include "support/stagedasset.h"
#include "text/textgraphic.h"
#include "toolkit/widget/disablebutton.h"
#include "toolkit/window/windowtypes.h"
#include "widget/image.h"
#include "widget/standardwidgets.h"
#include "widget/text.h"
#include "window/modalwindow.h"
#include "window/windowmanager.h"
#include "window/windowscript.h"
#include "xml/stringtable.h"

namespace {

// Level 1 in a headless level screen with the window script and the game's tutorial window
// ("scripts/tutorial.lua" as the build staged it): bar 0 cooks the click recipe "recipe_name_01" and bar 2
// the timed recipe "recipe_name_02", both with their first activity (id 1) and a final dish; the level
// file holds the tutorials given.
class ActivityTutorialTest : public testing::Test {
 protected:
  ActivityTutorialTest() {
    auto* script = new TWindowScript(nullptr, std::make_unique<TStandardWidgets>());
    mPlay.Manager()->AttachWindowScript(script);
    RegisterToolkitWindowTypes(mPlay.Manager());
    mPlay.WriteAsset("scripts/tutorial.lua", StagedAsset("data", "scripts/tutorial.lua"));
    for (const char* name : {"click.xml", "timed.xml", "common/serve.xml"})
      mPlay.CopyFixture(std::string("recipes/") + name, std::string("recipes/") + name);
    mPlay.WriteAsset("strings.xml", StringTableDocument({{"app_ok", "OK"},
                                                         {"t_title", "Chop!"},
                                                         {"t_read", "Read me"},
                                                         {"t_click", "Now click"},
                                                         {"t_done", "Done"},
                                                         {"t_note", "A note"}}));
    mPlay.Platform().GetStringTable()->LoadStringTable("strings.xml");
  }
  ~ActivityTutorialTest() override { RTolvash::DeleteLevel(); }

  static std::string TutorialXml(int id, int activated, const char* recipe, int onid, const char* steps,
                                 bool comment = false, int x = 300) {
    return "<tutorial><id>" + std::to_string(id) + "</id><activated>" + std::to_string(activated) +
           "</activated><title>t_title</title><onrecipe>" + recipe + "</onrecipe><onid>" +
           std::to_string(onid) + "</onid><xpos>" + std::to_string(x) + "</xpos><ypos>200</ypos>" + steps +
           "<iscomment>" + (comment ? "1" : "0") + "</iscomment></tutorial>";
  }
  static constexpr const char* kSteps =
      R"(<step label="t_read"/><step label="t_click"/><step label="t_done"/>)";

  // The level with its tutorials; the appetizers are handed out at once and the first tutorials open.
  void Start(const std::string& tutorials) {
    mPlay.WriteAsset("levels/level01.xml", "<level>" + tutorials + "</level>");
    mSandbox = std::make_unique<CookingSandbox>(
        mPlay, CookingSandbox::Course{{"recipes/click.xml", "", "recipes/timed.xml"}});
    mPlay.Run(GamePlay::kTick);
  }
  std::shared_ptr<RActivityTutorial> Tutorial(unsigned i) const { return RTolvash::gLevel->mTutorials[i]; }
  RActivityBar* Bar(unsigned i) const { return mSandbox->Bar(i); }
  RActivity* Activity(unsigned bar) const { return mSandbox->Placed(bar, 1); }
  RWindow* Window(unsigned i) const { return Tutorial(i)->mWindow; }
  TText* Text(unsigned i, const char* name) const { return Window(i)->GetChildText(name, -1); }
  float Alpha(unsigned i, const char* name) const { return Text(i, name)->GetAlpha(); }
  RDisableButton* Ok(unsigned i) const {
    return TWindow::GetCast<RDisableButton>(Window(i)->GetChildWindow("tutorial_ok_button", -1));
  }
  bool OkShown(unsigned i) const { return Ok(i)->IsVisible() && !Ok(i)->IsDisabled(); }
  // Presses and releases the mouse on the window's OK button, as the player does.
  void PressOk(unsigned i) {
    TPoint at(20, 20);
    Ok(i)->ClientToScreen(&at);
    mPlay.Press(at);
    mPlay.Release(at);
  }
  void Click(RActivity* activity, unsigned times) { mBot.Click(activity, times); }
  // Cooks the activity to its end (the click recipe's five clicks, the timed recipe's stop at its mark).
  void Finish(unsigned bar) {
    RActivity* activity = Activity(bar);
    if (bar == 0)
      Click(activity, 5);
    else
      mBot.StopAt(static_cast<RTimed*>(activity), 1500);
    ASSERT_TRUE(activity->mFinished) << bar;
  }
  static constexpr uint32_t kFade = RTutorialTask::kDuration + 2 * GamePlay::kTick;

  GamePlay mPlay;
  ActivityBot mBot{mPlay};
  std::unique_ptr<CookingSandbox> mSandbox;
};

TEST_F(ActivityTutorialTest, TheStepsFollowThePlayerAndOkOpensTheNextTutorial) {
  Start(TutorialXml(1, -1, "recipe_name_01", 1, kSteps) +
        TutorialXml(2, 1, "", -1, R"(<step label="t_note"/><step label="t_read"/>)", true, 100));
  ASSERT_EQ(Bar(0)->mTutorial, Tutorial(0));
  EXPECT_EQ(Bar(2)->mTutorial, nullptr);
  ASSERT_NE(Window(0), nullptr);
  EXPECT_EQ(Window(0)->GetParent(), mSandbox->Level());
  EXPECT_EQ(Window(0)->GetRect().left, 300);
  EXPECT_EQ(Window(0)->GetRect().top, 200);

  // Opening: the title and the first text fade in; the rest waits, OK hidden.
  mPlay.Run(kFade);
  EXPECT_EQ(Tutorial(0)->GetCurrentStep(), 1);
  EXPECT_STREQ(Text(0, "tutorial_title")->GetText().c_str(), "Chop!");
  EXPECT_STREQ(Text(0, "tutorial_body_1")->GetText().c_str(), "Read me");
  EXPECT_STREQ(Text(0, "tutorial_body_3")->GetText().c_str(), "Done");
  EXPECT_EQ(Alpha(0, "tutorial_body_1"), 1.0f);
  EXPECT_EQ(Alpha(0, "tutorial_body_2"), 0.0f);
  EXPECT_FALSE(Ok(0)->IsVisible());

  // Only the tutorial's activity can be clicked on its bar; the other bar is free.
  RTimed* timed = static_cast<RTimed*>(Activity(2));
  EXPECT_TRUE(Bar(2)->CanClickActivity(timed));

  // Clicking it shows the second text; OK is not taken yet.
  Click(Activity(0), 1);
  mPlay.Run(kFade);
  EXPECT_EQ(Tutorial(0)->GetCurrentStep(), 2);
  EXPECT_EQ(Alpha(0, "tutorial_body_2"), 1.0f);
  Tutorial(0)->FadeMeOut();
  EXPECT_FALSE(Tutorial(0)->mFadingOut);

  // Finishing it shows the third text and OK; the finished activity stays on the bar meanwhile.
  Finish(0);
  mPlay.Run(kFade);
  EXPECT_EQ(Tutorial(0)->GetCurrentStep(), 3);
  EXPECT_EQ(Alpha(0, "tutorial_body_3"), 1.0f);
  EXPECT_TRUE(OkShown(0));
  mPlay.Run(1000);
  EXPECT_NE(Activity(0), nullptr);

  // OK closes it (a second press does nothing more); the comment it activates opens on the same bar,
  // and the finished activity goes.
  PressOk(0);
  EXPECT_TRUE(Tutorial(0)->mFadingOut);
  Tutorial(0)->FadeMeOut();
  mPlay.Run(kFade);
  EXPECT_FALSE(Window(0)->IsVisible());
  ASSERT_EQ(Bar(0)->mTutorial, Tutorial(1));
  EXPECT_TRUE(mPlay.RunUntil([&] { return !Activity(0); }, 2000));

  // The comment shows its text and OK and takes OK at once.
  mPlay.Run(kFade);
  EXPECT_EQ(Tutorial(1)->GetCurrentStep(), 3);
  EXPECT_STREQ(Text(1, "tutorial_body_1")->GetText().c_str(), "A note");
  for (const char* hidden : {"tutorial_body_1_number", "tutorial_body_2", "tutorial_body_3"})
    EXPECT_FALSE(Text(1, hidden)->IsVisible()) << hidden;
  EXPECT_TRUE(OkShown(1));
  PressOk(1);
  mPlay.Run(kFade);
  EXPECT_EQ(Bar(0)->mTutorial, nullptr);
  EXPECT_FALSE(Window(1)->IsVisible());
}

// A step without a text is skipped: without the second, clicking shows nothing new; without the third,
// finishing still brings OK.
TEST_F(ActivityTutorialTest, AnEmptyStepIsSkippedAndOkAlwaysComes) {
  for (const unsigned empty : {1u, 2u}) {
    SCOPED_TRACE(empty);
    Start(TutorialXml(1, -1, "recipe_name_01", 1, kSteps));
    Tutorial(0)->RemoveStep(empty);  // as if that text were missing
    mPlay.Run(kFade);
    EXPECT_EQ(Tutorial(0)->GetCurrentStep(), empty == 1 ? 2 : 1);
    Click(Activity(0), 1);
    mPlay.Run(kFade);
    EXPECT_EQ(Alpha(0, "tutorial_body_2"), empty == 1 ? 0.0f : 1.0f);
    EXPECT_FALSE(Ok(0)->IsVisible());
    Finish(0);
    mPlay.Run(kFade);
    EXPECT_TRUE(OkShown(0));
    PressOk(0);
    mPlay.Run(kFade);
    EXPECT_EQ(Bar(0)->mTutorial, nullptr);
    mSandbox.reset();
  }
}

// A tip on a step that runs by itself once started (a timer) shows what to do once it runs with its first
// text, before the start; an arrow points at the step until it is pressed.
TEST_F(ActivityTutorialTest, ATipOnATimerTeachesItsMarkBeforeTheStart) {
  Start(TutorialXml(1, -1, "recipe_name_02", 1, kSteps));
  ASSERT_EQ(Bar(2)->mTutorial, Tutorial(0));
  mPlay.Run(kFade);
  EXPECT_EQ(Tutorial(0)->GetCurrentStep(), 2);
  EXPECT_EQ(Alpha(0, "tutorial_body_1"), 1.0f);
  EXPECT_EQ(Alpha(0, "tutorial_body_2"), 1.0f);
  ASSERT_NE(Tutorial(0)->mArrow, nullptr);
  EXPECT_EQ(Tutorial(0)->mArrow->GetAlpha(), 1.0f);

  auto* timed = static_cast<RTimed*>(Activity(2));
  Click(timed, 1);
  EXPECT_TRUE(timed->mStarted);
  EXPECT_EQ(Tutorial(0)->mArrow->GetAlpha(), 0.0f) << "pressed, the step needs no arrow";
  mPlay.Run(kFade);
  EXPECT_EQ(Tutorial(0)->GetCurrentStep(), 2);
  EXPECT_FALSE(Ok(0)->IsVisible());
  mBot.StopAt(timed, 1500);
  mPlay.Run(kFade);
  EXPECT_TRUE(OkShown(0));
}

// A tip whose step comes after others on its bar waits for them: the step is placed, and its tip shown,
// once the steps before it are done. A comment has no arrow.
TEST_F(ActivityTutorialTest, ATipShowsWhenItsStepIsTheOneToDo) {
  mPlay.WriteAsset(
      "recipes/two.xml",
      "<recipe name=\"recipe_name_03\"><action type=\"click\"><id>1</id><needed>1</needed></action>"
      "<action type=\"click\"><id>2</id><needed>1</needed></action><action type=\"finaldish\">"
      "<id>9</id><extern>recipes/common/serve.xml</extern></action></recipe>");
  mPlay.WriteAsset("levels/level01.xml",
                   "<level>" + TutorialXml(1, -1, "recipe_name_03", 2, kSteps) +
                       TutorialXml(2, -1, "recipe_name_01", 1, R"(<step label="t_note"/>)", true) +
                       "</level>");
  mSandbox = std::make_unique<CookingSandbox>(
      mPlay, CookingSandbox::Course{{"recipes/click.xml", "", "recipes/two.xml"}});
  mPlay.Run(kFade);
  EXPECT_EQ(Bar(0)->mTutorial, Tutorial(1));
  EXPECT_EQ(Tutorial(1)->mArrow, nullptr);
  EXPECT_EQ(mSandbox->Placed(2, 2), nullptr) << "the step waits for the one before it";
  EXPECT_EQ(Bar(2)->mTutorial, nullptr);

  Click(mSandbox->Placed(2, 1), 1);
  ASSERT_TRUE(mPlay.RunUntil([&] { return mSandbox->Placed(2, 2) != nullptr; }, 3000));
  EXPECT_EQ(mSandbox->Placed(2, 1), nullptr);
  EXPECT_EQ(Bar(2)->mTutorial, Tutorial(0));
  mPlay.Run(kFade);
  EXPECT_EQ(Tutorial(0)->GetCurrentStep(), 1) << "a click step: its second text comes with the press";
  ASSERT_NE(Tutorial(0)->mArrow, nullptr);
  EXPECT_EQ(Tutorial(0)->mArrow->GetAlpha(), 1.0f);
}

// The tutorial a closing opens anchors on an activity already placed: a click before its opening fade
// has ticked counts all the same.
TEST_F(ActivityTutorialTest, AClickAsTheNextTutorialOpensCounts) {
  Start(TutorialXml(1, -1, "recipe_name_01", 1, R"(<step label="t_note"/>)", true) +
        TutorialXml(2, 1, "recipe_name_01", 1, kSteps));
  mPlay.Run(kFade);
  PressOk(0);
  ASSERT_TRUE(mPlay.RunUntil([&] { return Bar(0)->mTutorial == Tutorial(1); }, 2000));
  Finish(0);
  mPlay.Run(kFade);
  EXPECT_EQ(Tutorial(1)->GetCurrentStep(), 3);
  EXPECT_TRUE(OkShown(1));
}

// Each window's OK closes its own tutorial, in whichever order they are pressed.
TEST_F(ActivityTutorialTest, TwoTutorialsOnTwoBarsNeverLockABar) {
  for (const bool firstBarFirst : {true, false}) {
    SCOPED_TRACE(firstBarFirst);
    Start(TutorialXml(1, -1, "recipe_name_01", 1, kSteps) +
          TutorialXml(2, -1, "recipe_name_02", 1, kSteps, false, 420));
    ASSERT_EQ(Bar(0)->mTutorial, Tutorial(0));
    ASSERT_EQ(Bar(2)->mTutorial, Tutorial(1));
    mPlay.Run(kFade);
    Finish(0);
    Finish(2);
    mPlay.Run(kFade);
    const unsigned first = firstBarFirst ? 0 : 1, second = 1 - first;
    const unsigned firstBar = first * 2, secondBar = second * 2;
    PressOk(first);
    mPlay.Run(kFade);
    EXPECT_EQ(Bar(firstBar)->mTutorial, nullptr);
    EXPECT_EQ(Bar(secondBar)->mTutorial, Tutorial(second));
    EXPECT_TRUE(mPlay.RunUntil([&] { return !Activity(firstBar); }, 2000));
    EXPECT_NE(Activity(secondBar), nullptr);
    PressOk(second);
    mPlay.Run(kFade);
    EXPECT_EQ(Bar(secondBar)->mTutorial, nullptr);
    EXPECT_TRUE(mPlay.RunUntil([&] { return !Activity(secondBar); }, 2000));
    mSandbox.reset();
  }
}

TEST_F(ActivityTutorialTest, ATutorialIsShownOnceEvenWhenItsActivityOrALoopBringsItAgain) {
  // Both bars cook the click recipe: its tutorial shows on the first bar only. The comment it opens
  // names itself as the next one, which opens nothing.
  mPlay.WriteAsset("levels/level01.xml", "<level>" + TutorialXml(1, -1, "recipe_name_01", 1, kSteps) +
                                             TutorialXml(1, 1, "", -1, R"(<step label="t_note"/>)", true) +
                                             "</level>");
  mSandbox = std::make_unique<CookingSandbox>(
      mPlay, CookingSandbox::Course{{"recipes/click.xml", "", "recipes/click.xml"}});
  mPlay.Run(GamePlay::kTick);
  EXPECT_EQ(Bar(0)->mTutorial, Tutorial(0));
  EXPECT_EQ(Bar(2)->mTutorial, nullptr);
  mPlay.Run(kFade);
  EXPECT_TRUE(Bar(2)->CanClickActivity(Activity(2)));
  Click(Activity(0), 1);
  Finish(0);
  mPlay.Run(kFade);
  PressOk(0);
  mPlay.Run(kFade);
  ASSERT_EQ(Bar(0)->mTutorial, Tutorial(1));
  mPlay.Run(kFade);
  PressOk(1);
  mPlay.Run(kFade);
  EXPECT_EQ(Bar(0)->mTutorial, nullptr);
}

TEST_F(ActivityTutorialTest, ALevelScreenClosedDuringAFadeStopsItsFades) {
  Start(TutorialXml(1, -1, "recipe_name_01", 1, kSteps));
  mPlay.Run(GamePlay::kTick);
  std::weak_ptr<RActivityTutorial> tutorial = Tutorial(0);
  mSandbox.reset();
  RTolvash::DeleteLevel();
  mPlay.Run(kFade);
  EXPECT_TRUE(tutorial.expired());
}

TEST_F(ActivityTutorialTest, AWindowWithoutItsOkButtonIsNotShown) {
  mPlay.WriteAsset("scripts/tutorial.lua",
                   "MakeDialog { Window { name = 'tutorial_background', w = 10, h = 10 } }");
  testing::internal::CaptureStderr();
  Start(TutorialXml(1, -1, "recipe_name_01", 1, kSteps));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("scripts/tutorial.lua"), std::string::npos);
  EXPECT_EQ(Bar(0)->mTutorial, nullptr);
  EXPECT_EQ(Tutorial(0)->mWindow, nullptr);
  mPlay.Run(kFade);
  EXPECT_TRUE(Bar(0)->CanClickActivity(Activity(0)));
}

// The line of a laid-out text that holds nothing but the button it asks to press (`ok`, as the button is
// labelled, without its spaces): empty when none does.
std::string OkAlone(const TTextGraphic& graphic, const std::string& ok) {
  const std::string bytes = graphic.GetText().c_str();
  for (const auto& line : graphic.GetLines()) {
    if (line->mRuns.empty()) continue;
    std::string words;
    for (const TTextRun& run : line->mRuns) {
      for (int at = run.mFirst; at <= run.mLast && at < int(bytes.size()); ++at) {
        if (std::isalnum(static_cast<unsigned char>(bytes[size_t(at)]))) words += bytes[size_t(at)];
      }
    }
    if (words == ok) return bytes;
  }
  return "";
}

// The texts of every tutorial of the levels (data/tutorials.tsv), in every language, in their places on
// the game's tutorial card: inside their boxes, no word broken, OK named as its button is labelled and
// not wrapped onto a line of its own, and a margin as wide as the numbers' from the card's right edge.
TEST(ActivityTutorialTexts, EveryTutorialFitsItsCardInEveryLanguage) {
  constexpr int kMargin = 28;
  GamePlay play;
  for (const char* name : {"scripts/tutorial.lua", "scripts/looks.lua"})
    ASSERT_TRUE(play.Stage("data", name));
  for (const char* name : {"fonts/body_sans.mvec", "fonts/title_round.mvec"})
    ASSERT_TRUE(play.Stage("fonts", name));
  auto* card = new TWindow;
  play.Screen()->AdoptChild(card, true);
  ASSERT_TRUE(play.BuildScreen("scripts/tutorial.lua", card));
  // The card's picture, as built: its width is in the PNG header's first field.
  const std::string panel = StagedAsset("graphics", "ui/tutorial_panel.png");
  ASSERT_GE(panel.size(), 24u);
  const int width = (uint8_t(panel[16]) << 24) | (uint8_t(panel[17]) << 16) | (uint8_t(panel[18]) << 8) |
                    uint8_t(panel[19]);
  const int right = width - kMargin;

  // Each tutorial's title and step labels (a comment's one text stands where the first goes).
  std::vector<std::vector<std::string>> tutorials;
  std::ifstream table(std::string(HM_SOURCE_DIR) + "/data/tutorials.tsv");
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#' || line.compare(0, 6, "level\t") == 0) continue;
    std::vector<std::string> columns;
    std::istringstream row(line);
    for (std::string column; std::getline(row, column, '\t');) columns.push_back(column);
    ASSERT_EQ(columns.size(), 10u) << line;
    std::vector<std::string> labels = {columns[3]};
    std::istringstream steps(columns[8]);
    for (std::string step; steps >> step;) labels.push_back(step);
    tutorials.push_back(labels);
  }
  ASSERT_FALSE(tutorials.empty());
  const char* const places[] = {"tutorial_title", "tutorial_body_1", "tutorial_body_2", "tutorial_body_3"};
  for (const char* language : {"en", "fr", "it", "de", "es"}) {
    const std::string strings = std::string("strings/") + language + "/strings.xml";
    ASSERT_TRUE(play.Stage("data", strings));
    ASSERT_TRUE(play.Platform().GetStringTable()->LoadStringTable(strings.c_str()));
    const std::string ok = play.Platform().GetStringTable()->GetString("app_ok", "", "", "", "", "").c_str();
    for (const std::vector<std::string>& labels : tutorials) {
      for (size_t i = 0; i < labels.size() && i < 4; ++i) {
        auto* text = TWindow::GetCast<TText>(card->GetChildWindow(places[i], -1));
        ASSERT_NE(text, nullptr) << places[i];
        text->SetText(play.Platform().GetStringTable()->GetString(labels[i].c_str(), "", "", "", "", ""));
        EXPECT_EQ(screenlook::LayoutFaults(*text, text->GetWindowWidth()), "")
            << language << " " << labels[i];
        const std::string words = text->GetText().c_str();
        if (ok != "OK") {
          EXPECT_EQ(words.find("OK"), std::string::npos)
              << language << " " << labels[i] << ": names OK, a button labelled " << ok;
        }
        EXPECT_EQ(OkAlone(*text->GetTextGraphic(), ok), "")
            << language << " " << labels[i] << ": " << ok << " on a line of its own";
        TRect lines;
        text->GetTextGraphic()->GetTextBounds(&lines);
        EXPECT_LE(text->GetRect().left + lines.right, right)
            << language << " " << labels[i] << ": to the card's edge";
      }
    }
  }
}

}  // namespace
