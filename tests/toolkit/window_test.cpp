/*
 * Checks what a toolkit window does beyond a plain one: it turns the keys of its Lua description
 * into a background, flags and a transition request, measures frame times on its screen's clock,
 * and finds and changes windows below it by name. No transition manager exists in these tests, so
 * a posted request reaches the recording listener and can be compared as text. Lookups and setters
 * share one rule: a name that is missing or belongs to another kind of window gives null or false
 * and changes nothing.
 */
#include "toolkit/window/window.h"

#include <gtest/gtest.h>

#include <string>

#include "support/casename.h"
#include "support/documents.h"
#include "toolkitfixture.h"
#include "widget/button.h"
#include "widget/text.h"
#include "xml/stringtable.h"

namespace {

// Bits 8 to 15 of the flags, the part that disabling and enabling a window rewrites.
constexpr uint32_t kSettableFlags = 0xFF00;

class RWindowTest : public ToolkitFixture {
 protected:
  // The keys go in as raw Lua after the name and size. An empty string is fine, since Lua allows a
  // comma before the closing brace.
  RWindow* MakeWindow(const std::string& keys) {
    return Make<RWindow>("RWindow { name = 'w', w = 200, h = 100, " + keys + " }", "w");
  }
  // A window with a text, a picture, a button and an inner window with a text of its own.
  RWindow* MakeTree() {
    // The depths matter to the lookup tests: 'label', 'pic', 'ok' and 'inner' are direct children,
    // while 'deep' lies two levels down.
    return MakeWindow(
        "Text { name = 'label', w = 100, h = 20, label = '#Hi' }, Bitmap { name = 'pic', w = 30, h = 30 },"
        "Button { name = 'ok', w = 10, h = 10 },"
        "RWindow { name = 'inner', w = 50, h = 50, Text { name = 'deep', w = 40, h = 20, label = '#x' } }");
  }
};

struct EffectCase {
  const char* name;
  const char* keys;
  const char* posted;  // what a message listener sees, "" for nothing
};

class RWindowEffectTest : public RWindowTest, public testing::WithParamInterface<EffectCase> {};

TEST_P(RWindowEffectTest, TheDescriptionPostsItsTransitionRequestForTheNextDispatch) {
  // The listener has to be in place before the dispatch, or the request would go by unrecorded.
  Manager()->AdoptMessageListener(new Recorder(&mLog));
  MakeWindow(GetParam().keys);
  Manager()->DispatchMessages();
  const ProbeLog log = Take();
  if (*GetParam().posted) {
    EXPECT_EQ(log, ProbeLog{GetParam().posted});
  } else {
    // The first entry is read just when the check fails, so an empty log is not accessed.
    EXPECT_TRUE(log.empty()) << log.front();
  }
}

// An effect of 1000 posts nothing, and neither does a Lua text without an effect. A type past the
// transitions, 1011, is posted all the same: the window does not judge the range.
INSTANTIATE_TEST_SUITE_P(
    Effects, RWindowEffectTest,
    testing::Values(EffectCase{"WithLuaText", "effect = 1001, luastring = 'Open(\"next\");'",
                               "listener:1001 Open(\"next\");"},
                    EffectCase{"WithoutLuaText", "effect = 1001", "listener:1001 "},
                    EffectCase{"CrossFadeOut", "effect = 1006, luastring = 'x = 1;'", "listener:1006 x = 1;"},
                    EffectCase{"PastTheTransitions", "effect = 1011, luastring = 'y'", "listener:1011 y"},
                    EffectCase{"None", "effect = 1000, luastring = 'z'", ""},
                    EffectCase{"LuaTextAlone", "luastring = 'z'", ""}),
    NameOfCase());

TEST_F(RWindowTest, TheRequestWaitsForTheDispatchAfterTheDescription) {
  Manager()->AdoptMessageListener(new Recorder(&mLog));
  // Clears what setting up has logged, so that the empty log after building can be put down to the
  // description alone.
  Take();
  EXPECT_EQ(BuildIn(mPanel, "RWindow { name = 'w', effect = 1002 }"), "");
  EXPECT_EQ(Take(), ProbeLog{});
  Manager()->DispatchMessages();
  EXPECT_EQ(Take(), ProbeLog{"listener:1002 "});
}

struct BackgroundCase {
  const char* name;
  const char* keys;
  bool hasBackground;
};

class RWindowBackgroundTest : public RWindowTest, public testing::WithParamInterface<BackgroundCase> {};

TEST_P(RWindowBackgroundTest, OnlyTheColourOfNoneLeavesTheWindowWithoutBackground) {
  EXPECT_EQ(MakeWindow(GetParam().keys)->mHasBgColor, GetParam().hasBackground);
}

// None means -1 in all four parts. With alpha 0 instead it counts as a colour, and so does clear
// black, although neither would show.
INSTANTIATE_TEST_SUITE_P(Colours, RWindowBackgroundTest,
                         testing::Values(BackgroundCase{"NoColour", "", false},
                                         BackgroundCase{"ColourOfNone", "bgcolor = { -1, -1, -1, -1 }",
                                                        false},
                                         BackgroundCase{"ClearBlack", "bgcolor = { 0, 0, 0, 0 }", true},
                                         BackgroundCase{"NoneButAlpha", "bgcolor = { -1, -1, -1, 0 }", true},
                                         BackgroundCase{"Orange", "bgcolor = { 1, 0.5, 0, 1 }", true}),
                         NameOfCase());

TEST_F(RWindowTest, DisableClearsEverySettableFlag) {
  EXPECT_EQ(MakeWindow("disable = true")->GetFlags() & kSettableFlags, 0u);
  // The counterpart: a window described without the key starts out visible.
  EXPECT_TRUE(Make<RWindow>("RWindow { name = 'shown' }", "shown")->IsVisible());
}

TEST_F(RWindowTest, FrameTimesRunOnTheClockOfTheScreenItWasMadeOn) {
  RWindow* window = MakeWindow("");
  EXPECT_EQ(window->mClock, mDialog->GetClock());
  // The first tick has no earlier one to measure from, so it just notes the time. The three after
  // it count 16 ms each, 48 in all.
  Ticks(1);
  EXPECT_NE(window->mTickTime, 0u);
  EXPECT_EQ(window->mFrameTime, 0u);
  EXPECT_EQ(window->mRunningTime, 0u);
  Ticks(3);
  EXPECT_EQ(window->mFrameTime, 16u);
  EXPECT_EQ(window->mRunningTime, 48u);

  // A dialog over the screen pauses its clock: the time under the dialog does not count.
  Push("cover", TRect(0, 0, 100, 100));
  // This second passes while the covered screen's clock stands still, so the next tick adds 16 ms
  // to the 48 and not 1016.
  mTime.Advance(1000);
  Manager()->PopModal("cover");
  Ticks(1);
  EXPECT_EQ(window->mFrameTime, 16u);
  EXPECT_EQ(window->mRunningTime, 64u);
}

TEST_F(RWindowTest, AClockSetBackGivesNoFrameTimeRatherThanAWrappedOne) {
  RWindow* window = MakeWindow("");
  Ticks(2);
  const uint32_t running = window->mRunningTime;
  // The clock now stands 40 ms before the last tick. Times are unsigned, so a plain difference
  // would wrap to 4294967256 ms and throw every running animation to its end.
  window->mClock->SetTime(window->mTickTime - 40);
  window->OnTaskAnimate();
  EXPECT_EQ(window->mFrameTime, 0u);
  EXPECT_EQ(window->mRunningTime, running);
  // The backward tick must also have taken over the new time: measured from the old one, the clock
  // would still be 24 ms behind and this frame would count nothing.
  mTime.Advance(16);
  window->OnTaskAnimate();
  EXPECT_EQ(window->mFrameTime, 16u);
}

TEST_F(RWindowTest, LookupsFindWindowsOfTheirKindAndTheWindowItself) {
  RWindow* window = MakeTree();
  EXPECT_EQ(window->GetChildText("label", -1), Get<TText>("label"));
  EXPECT_EQ(window->GetChildText("pic", -1), nullptr);
  EXPECT_EQ(window->GetChildText("missing", -1), nullptr);
  // The second argument limits the depth: 0 is the window itself, 1 reaches its direct children
  // and -1 has no limit. 'deep' lies at depth 2, so it is missed here and found with -1.
  EXPECT_EQ(window->GetChildText("deep", 1), nullptr);
  EXPECT_EQ(window->GetChildText("deep", -1), Get<TText>("deep"));
  EXPECT_EQ(window->GetChildImage("w", 0), window);
  // A toolkit window is itself a kind of picture, so image lookups find it as well as bitmaps; a
  // button is not.
  EXPECT_EQ(window->GetChildImage("inner", -1), Get<RWindow>("inner"));
  EXPECT_EQ(window->GetChildImage("ok", -1), nullptr);
  EXPECT_EQ(window->GetChildButton("ok", -1), Get<TButton>("ok"));
  EXPECT_EQ(window->GetChildButton("label", -1), nullptr);
}

TEST_F(RWindowTest, EnablingLeavesOnlyTheVisibleFlag) {
  RWindow* window = MakeTree();
  TWindow* picture = Find("pic");
  // The picture has to start out opaque, or the loss of that flag further down would prove
  // nothing.
  ASSERT_NE(picture->GetFlags() & TWindow::kFlagOpaque, 0u);
  EXPECT_TRUE(window->DisableChild("pic"));
  EXPECT_EQ(picture->GetFlags() & kSettableFlags, 0u);
  EXPECT_TRUE(window->EnableChild("pic"));
  // Enabling does not bring back what disabling cleared: the picture is visible again but no
  // longer opaque. Code that needs the other flags must set them anew.
  EXPECT_EQ(picture->GetFlags() & kSettableFlags, TWindow::kFlagVisible);
  EXPECT_TRUE(window->DisableChild("deep"));
  EXPECT_FALSE(Find("deep")->IsVisible());
  EXPECT_FALSE(window->EnableChild("missing"));
  EXPECT_FALSE(window->DisableChild("missing"));
}

TEST_F(RWindowTest, TextAndPictureChangesReachOnlyWindowsOfTheirKind) {
  mFiles.Write("assets/strings.xml", StringTableDocument({{"greeting", "Hello"}}));
  // The file has to be written and the rescan done before the table is loaded, as the load finds
  // it by its name among the known files.
  mFiles.Rescan();
  ASSERT_TRUE(mPlatform.GetStringTable()->LoadStringTable("strings.xml"));
  RWindow* window = MakeTree();
  auto* deep = Get<TText>("deep");
  auto* picture = Get<TImage>("pic");

  EXPECT_TRUE(window->SetTextText("deep", "New"));
  EXPECT_STREQ(deep->GetText().c_str(), "New");
  // A label is a key looked up in the string table, while SetTextText above takes its text as it
  // stands.
  EXPECT_TRUE(window->SetTextLabel("deep", "greeting"));
  EXPECT_STREQ(deep->GetText().c_str(), "Hello");
  EXPECT_STREQ(window->GetString("greeting").c_str(), "Hello");
  EXPECT_TRUE(window->SetTextAlpha("deep", 0.25f));
  EXPECT_EQ(deep->GetAlpha(), 0.25f);
  EXPECT_TRUE(window->SetTextPadding("deep", 7));
  // What the setter calls padding is stored as the text's line spacing.
  EXPECT_EQ(deep->GetLineSpacing(), 7);
  EXPECT_TRUE(window->SetImageAlpha("pic", 0.5f));
  EXPECT_EQ(picture->GetAlpha(), 0.5f);

  // Each of these names a window of the wrong kind or none at all. The alpha calls pass 0, so if
  // the one for 'pic' had got through, the last check would no longer find 0.5.
  EXPECT_FALSE(window->SetTextText("pic", "New"));
  EXPECT_FALSE(window->SetTextLabel("missing", "greeting"));
  EXPECT_FALSE(window->SetTextAlpha("pic", 0));
  EXPECT_FALSE(window->SetTextPadding("ok", 1));
  EXPECT_FALSE(window->SetImageAlpha("label", 0));
  EXPECT_FALSE(window->SetImageTexture("label", "anything.png", 1, false));
  EXPECT_EQ(picture->GetAlpha(), 0.5f);
}

}  // namespace
