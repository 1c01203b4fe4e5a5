/*
 * Checks small helpers that stand alone (asset names, colours, the last mouse location) and the
 * way engine code hands Lua to the screen script. DoLuaString compiles its text into a global
 * function numbered by LUAFUNCTION_COUNT and puts that function into gCommandQueue. Nothing runs
 * at that moment: the script's coroutine takes one command at each WaitForMessage, so the tests
 * queue first and then run a body with as many waits as there are commands.
 */
#include "toolkit/util/util.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/windowscriptfixture.h"
#include "toolkit/util/mousemonitor.h"

namespace {

using testing::HasSubstr;

TEST(RUtil, StripAssetPathKeepsTheNameBetweenTheLastSlashAndTheFirstDot) {
  struct Case {
    const char* path;
    const char* name;
  };
  // The name is cut at its first dot, so "idle.anim.xml" gives "idle", but dots in folders do not
  // count: "a.b/c" gives "c". A path ending in a slash and a name starting with a dot both give an
  // empty name.
  for (const Case& c :
       {Case{"anims/chef/idle.anim.xml", "idle"}, Case{"a.b/c", "c"}, Case{"sounds/click.ogg", "click"},
        Case{"plain", "plain"}, Case{"dir/", ""}, Case{".hidden", ""}, Case{"", ""}}) {
    EXPECT_EQ(RUtil::StripAssetPath(c.path), str(c.name)) << c.path;
  }
}

TEST(RUtil, ColorFromHSLFollowsTheHSLModel) {
  struct Case {
    float h, s, l;
    TColor rgb;
  };
  // Hue is a fraction of the full circle, so 1/3 is green. For dark colours q = l (1 + s) and p =
  // 2 l - q: saturation 0.5 and lightness 0.25 give 0.375 and 0.125. At hue 0.1 green has climbed
  // 6 × 0.1 of the way from p = 0 to q = 1, which is 0.6.
  for (const Case& c : {
           Case{0, 1, 0.5f, {1, 0, 0, 0.25f}},
           Case{1.0f / 3, 1, 0.5f, {0, 1, 0, 0.25f}},
           Case{2.0f / 3, 1, 0.5f, {0, 0, 1, 0.25f}},
           Case{0.1f, 1, 0.5f, {1, 0.6f, 0, 0.25f}},
           Case{0.5f, 0, 0.3f, {0.3f, 0.3f, 0.3f, 0.25f}},  // no saturation: grey
           Case{0, 1, 0.75f, {1, 0.5f, 0.5f, 0.25f}},       // light: q = l + s - l s
           Case{0, 0.5f, 0.25f, {0.375f, 0.125f, 0.125f, 0.25f}},
       }) {
    const TColor color = RUtil::ColorFromHSL(c.h, c.s, c.l, 0.25f);
    EXPECT_NEAR(color.red, c.rgb.red, 1e-5) << c.h << " " << c.s << " " << c.l;
    EXPECT_NEAR(color.green, c.rgb.green, 1e-5) << c.h << " " << c.s << " " << c.l;
    EXPECT_NEAR(color.blue, c.rgb.blue, 1e-5) << c.h << " " << c.s << " " << c.l;
    // Alpha is passed through without arithmetic, so it is compared exactly, unlike the channels.
    EXPECT_EQ(color.alpha, 0.25f);
  }
}

TEST(RUtil, RandomPastelsAreLightAndSaturated) {
  TPlatform platform;
  bool differ = false;
  TColor first = RUtil::RandomPastel();
  for (int i = 0; i < 20; ++i) {
    const TColor color = RUtil::RandomPastel();
    const float channels[] = {color.red, color.green, color.blue};
    // q and p of lightness 0.784 and saturation 0.956.
    EXPECT_NEAR(*std::max_element(channels, channels + 3), 0.990f, 1e-3);
    // q = 0.784 + 0.956 - 0.784 × 0.956 = 0.990 and p = 2 × 0.784 - 0.990 = 0.578. Whatever the
    // hue, the largest channel equals q and the smallest p, so the random part cannot upset these
    // checks.
    EXPECT_NEAR(*std::min_element(channels, channels + 3), 0.578f, 1e-3);
    EXPECT_EQ(color.alpha, 1);
    differ = differ || color.red != first.red || color.green != first.green || color.blue != first.blue;
  }
  EXPECT_TRUE(differ);
}

TEST(MouseMonitor, KeepsTheLastLocationUntilUnloaded) {
  MouseMonitor* monitor = MouseMonitor::Get();
  EXPECT_EQ(MouseMonitor::Get(), monitor);
  EXPECT_EQ(monitor->GetMouseLocation(), TPoint(0, 0));
  monitor->SetMouseLocation(TPoint(12, 34));
  EXPECT_EQ(MouseMonitor::Get()->GetMouseLocation(), TPoint(12, 34));
  // Unloading drops the shared instance, so the pointer held above must not be used any more; the
  // next Get() makes a new one at (0, 0). The last Unload() keeps this test's state from reaching
  // others.
  MouseMonitor::Unload();
  EXPECT_EQ(MouseMonitor::Get()->GetMouseLocation(), TPoint(0, 0));
  MouseMonitor::Unload();
}

class DoLuaStringTest : public WindowScriptFixture {
 protected:
  // Starts the function body as the screen script's coroutine and resumes it until it ends.
  void RunToEnd(const std::string& body) {
    Run("return function() " + body + " end");
    // One pass can bring the body past a wait, so the limit of 10 leaves room for the few waits
    // used here and still ends a body that hangs.
    for (int i = 0; i < 10 && mScript->CoroutineActive(); ++i) {
      mTime.Advance(20);
      Pass();
    }
    EXPECT_FALSE(mScript->CoroutineActive());
  }
};

TEST_F(DoLuaStringTest, EachCallDefinesAFunctionAndTheScriptRunsThemNewestFirstOnePerWait) {
  // The counter is shared by the whole process and is not reset between tests, so the expected
  // function names are built from its present value.
  const int n = RUtil::LUAFUNCTION_COUNT;
  RUtil::DoLuaString("gRan = (gRan or '') .. 'a';");
  RUtil::DoLuaString("gRan = (gRan or '') .. 'b';");
  EXPECT_EQ(RUtil::LUAFUNCTION_COUNT, n + 2);
  const std::string first = "gDoFunction" + std::to_string(n);
  const std::string second = "gDoFunction" + std::to_string(n + 1);
  EXPECT_EQ(Run("assert(table.getn(gCommandQueue) == 2 and gRan == nil)\n"
                "assert(gCommandQueue[1] == " +
                first + " and gCommandQueue[2] == " + second + ")"),
            "");
  // New commands are added at the end of the queue and taken from there as well: the first wait
  // runs 'b', the second 'a', which makes "b" and then "ba".
  RunToEnd("WaitForMessage(0); one = gRan; WaitForMessage(0); two = gRan");
  EXPECT_EQ(Global("one"), "b");
  EXPECT_EQ(Global("two"), "ba");
}

// Queued behind, code runs after every command queued before it; what is queued later still runs first.
TEST_F(DoLuaStringTest, CodeQueuedBehindRunsAfterTheCommandsQueuedBeforeIt) {
  // 'behind' goes below the waiting 'a' and 'b', while 'c', queued last in the normal way, still
  // lands on top. That gives the order c, b, a, behind.
  for (const char* name : {"a", "b", "behind", "c"}) {
    RUtil::DoLuaString(
        str::getFormatted("gRan = (gRan or '') .. '%s ';", name),
        name == std::string("behind") ? TWindowScriptBase::kRunsAfterQueued : TWindowScriptBase::kRunsNext);
  }
  RunToEnd("for i = 1, 4 do WaitForMessage(0) end");
  EXPECT_EQ(Global("gRan"), "c b a behind ");
}

TEST_F(DoLuaStringTest, CodeIsTakenWhole) {
  // Far beyond the 4095 characters a formatted text could hold.
  std::string code = "gLong = '" + std::string(10000, 'x') + "';";
  RUtil::DoLuaString(code.c_str());
  RunToEnd("WaitForMessage(0)");
  EXPECT_EQ(Global("gLong").size(), 10000u);
}

TEST_F(DoLuaStringTest, CodeThatDoesNotEndATokenFailsToCompileAndQueuesNothing) {
  testing::internal::CaptureStderr();
  // Without a closing semicolon or space the final digit runs into the text that DoLuaString puts
  // after the code, so callers must end their last token themselves.
  RUtil::DoLuaString("gFused = 1");
  // The missing first letter lets the check match both "Error" and "error".
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("rror"));
  EXPECT_EQ(Run("assert(table.getn(gCommandQueue) == 0)"), "");
}

TEST(RUtilWithoutScript, DoLuaStringSaysThatNothingCanRun) {
  TPlatform platform;
  const int n = RUtil::LUAFUNCTION_COUNT;
  testing::internal::CaptureStderr();
  RUtil::DoLuaString("CloseScreen();");
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("no window script"));
  // A refused call must not use up a function number.
  EXPECT_EQ(RUtil::LUAFUNCTION_COUNT, n);
}

}  // namespace
