/*
 * Exercises the smaller services of TPlatform: clipboard, texture refresh listeners, random
 * numbers and identifiers, the renderer's lifetime beside the platform's, and the opening of web
 * addresses, along with the inert movie host. The renderer instance and the PATH variable belong
 * to the whole process, so the tests that change them clean up afterwards. For web addresses a
 * script named xdg-open records its arguments in a file, which the tests read back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/flashhost.h"
#include "platform/platform.h"
#include "platform/sdl/platformdata.h"
#include "render/renderer.h"
#include "support/tempdir.h"
#include "task/task.h"
#include "task/tasklist.h"

namespace {

// Counts its destruction in the caller's counter, which must outlive it; that shows whether the
// platform deleted the listener.
struct Idle : TTask {
  explicit Idle(int* deleted) : mDeleted(deleted) {}
  ~Idle() override { ++*mDeleted; }
  bool DoTask() override { return true; }
  int* mDeleted;
};

TEST(PlatformFacadeTest, TheClipboardStaysEmptyAndTheCursorModeIsNormal) {
  TPlatform platform;
  EXPECT_FALSE(platform.StringToClipboard("copied"));
  EXPECT_STREQ(platform.StringFromClipboard().c_str(), "");
  EXPECT_EQ(platform.GetCursorMode(), TPlatform::kCursorModeNormal);
  EXPECT_TRUE(platform.GetDisplayReady());
  EXPECT_TRUE(platform.IsForeground());
  EXPECT_FALSE(platform.IsFullscreen());
}

TEST(PlatformFacadeTest, TextureRefreshListenersAreOwnedUntilOrphanedOrTheEnd) {
  int deleted = 0;
  Idle* kept = new Idle(&deleted);
  // This one lives on the stack, so it must be orphaned before the platform ends, or the platform
  // would delete an object that was never allocated with new.
  Idle orphan(&deleted);
  {
    TPlatform platform;
    platform.AdoptTextureRefreshListener(kept);
    platform.AdoptTextureRefreshListener(&orphan);
    EXPECT_TRUE(platform.OrphanTextureRefreshListener(&orphan));
    EXPECT_FALSE(platform.OrphanTextureRefreshListener(&orphan));
    // The main task list is another list.
    EXPECT_FALSE(platform.OrphanTask(kept));
  }
  // Only the kept listener has been counted, by the end of the platform; the orphan's own
  // destructor runs when the test returns, after this check.
  EXPECT_EQ(deleted, 1);
}

TEST(PlatformFacadeTest, TheRandomGeneratorAndIdentifiersComeFromThePlatform) {
  TPlatform platform;
  const uint32_t seed = 5489;
  // Both generators get the same one-word seed, so their first draws must agree if Rand draws from
  // the platform's generator.
  platform.GetPlatformData()->GetRandom().SeedArray(&seed, 1);
  TRandom reference;
  reference.SeedArray(&seed, 1);
  EXPECT_EQ(platform.Rand(), reference.Rand32());
  long first[4] = {}, second[4] = {};
  platform.GenerateGUID(first);
  platform.GenerateGUID(second);
  EXPECT_FALSE(std::equal(first, first + 4, second));
}

TEST(PlatformFacadeTest, ATestFacadeTakesAwayOnlyARendererMadeWhileItStood) {
  {
    TPlatform platform;
    TRenderer::GetInstance();
  }
  // Left behind, its display size would reach the next facade's full-screen switch.
  EXPECT_FALSE(TRenderer::HasInstance());
  // This renderer exists before the platform does, so the platform's end must leave it; the test
  // then shuts it down itself, or it would still be there for later tests.
  TRenderer::GetInstance();
  { TPlatform platform; }
  EXPECT_TRUE(TRenderer::HasInstance());
  TRenderer::ShutDown();
}

TEST(MovieHostTest, EveryHostIsInertAndTheFlagStaysDown) {
  TFlashHost host("intro.swf");
  EXPECT_STREQ(host.GetMovie().c_str(), "intro.swf");
  EXPECT_FALSE(host.Start(false, true, false));
  EXPECT_FALSE(host.IsPlaying());
  host.Stop();
  EXPECT_FALSE(gbFlashPlaying);
}

// A stand-in for the desktop's opener on the PATH, writing each argument it gets on a line of its own.
class OpenBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The quoted "$@" keeps each argument whole, so an address with a blank gives one line, and >>
    // keeps the lines of earlier calls.
    const std::string script =
        mDir.Write("bin/xdg-open",
                   "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done >> \"" + mDir.path() + "/opened\"\n");
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    mPath = path ? path : "";
    // The test's folder comes first, so that its xdg-open is found ahead of an installed one.
    setenv("PATH", (mDir.path() + "/bin:" + mPath).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", mPath.c_str(), 1); }
  std::string Opened() const { return ReadWholeFile(mDir.path() + "/opened"); }
  // The opener runs on its own, after OpenBrowser returned: waits (a minute at most) for its lines.
  std::string OpenedLines(size_t count) const {
    std::string opened;
    // Counts line ends, so an argument still being written is not taken for complete. When time
    // runs out it returns what has arrived, and the caller's checks then fail and print it.
    for (int i = 0; i < 6000 && size_t(std::count(opened.begin(), opened.end(), '\n')) < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      opened = Opened();
    }
    return opened;
  }

  TempDir mDir;
  std::string mPath;
  TPlatform mPlatform;
};

TEST_F(OpenBrowserTest, WebAddressesGoToTheOpenerAsOneArgumentWithoutAShell) {
  EXPECT_TRUE(mPlatform.GetPlatformData()->OpenBrowser("HTTPS://example.org/a b;touch x"));
  // A shell would run $(id) and put its output in the address; here the text must arrive
  // unchanged.
  EXPECT_TRUE(mPlatform.GetPlatformData()->OpenBrowser("http://example.org/$(id)"));
  const std::string opened = OpenedLines(2);
  // The two openers run independently and may write in either order, so each line is searched for
  // rather than the whole text compared.
  EXPECT_NE(opened.find("HTTPS://example.org/a b;touch x\n"), std::string::npos) << opened;
  EXPECT_NE(opened.find("http://example.org/$(id)\n"), std::string::npos) << opened;
}

TEST_F(OpenBrowserTest, OtherAddressesAreRefused) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "-http://x", "httpx://x", "", "http:"})
    EXPECT_FALSE(mPlatform.GetPlatformData()->OpenBrowser(url)) << url;
  mPlatform.OpenBrowser(nullptr);
  EXPECT_EQ(Opened(), "");
}

}  // namespace
