// A screen script that runs the system out of memory: the run fails with its line, and the game goes on,
// whether the memory is refused inside the run, at its end or between runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "script/luabind.h"
#include "script/runbudget.h"
#include "support/windowscriptfixture.h"

namespace {

using testing::HasSubstr;

// What the child may use beyond what it uses when it starts.
constexpr rlim_t kHeadroom = rlim_t(160) << 20;

// Grows until the system refuses; the second line is the one that fails.
const char kEatGarbage[] =
    "done = false\nlocal t = {} for i = 1, 1e9 do t[i] = string.rep('x', 65536) .. i end";
const char kEatAndKeep[] =
    "gCurrentDefaultStyle = {}\nhog = {} for i = 1, 1e9 do hog[i] = string.rep('x', 65536) .. i end";

// An engine function that keeps a megabyte each call, until the test lets it go.
std::vector<std::unique_ptr<char[]>> sHoard;
void Hoard() {
  sHoard.emplace_back(new char[1 << 20]);
}

rlim_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  std::string key;
  rlim_t kilobytes = 0;
  while (status >> key) {
    if (key == "VmSize:" && status >> kilobytes) break;
  }
  return kilobytes * 1024;
}

class WindowScriptMemoryTest : public WindowScriptFixture {
 protected:
  // Runs the checks in a child process whose address space is bounded; returns how it ended.
  template <class Checks>
  std::string InBoundedChild(const Checks& checks) {
    const pid_t child = fork();
    if (child == 0) {
      // Every block of a run's hoard its own mapping, so that what a run lets go returns to the system
      // whatever else the heap holds (the reserve is taken again only where the system has room).
      mallopt(M_MMAP_THRESHOLD, 32 << 10);
      const rlim_t bound = AddressSpaceInUse() + kHeadroom;
      const rlimit limit{bound, bound};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(4);
      // The system refuses before the script's own cap, or its limit, does.
      mScript->GetMemory().SetCap(size_t(1) << 40);
      TRunBudget::SetLimit(60000);
      _exit(checks() ? 0 : 3);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return "no child";
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) == 0) return "ok";
    if (WEXITSTATUS(status) == 3) return "a check failed";
    return "exited with " + std::to_string(WEXITSTATUS(status));
  }

  // In the child, where a failed expectation cannot reach the parent.
  static bool Check(bool ok, const char* what, const std::string& log) {
    if (!ok) std::fprintf(stderr, "failed: %s; the log: %s\n", what, log.c_str());
    return ok;
  }
};

TEST_F(WindowScriptMemoryTest, RunningTheSystemOutOfMemoryEndsTheRunNotTheGame) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "AddressSanitizer reserves far more address space than the bound";
#endif
  const std::string ended = InBoundedChild([this] {
    // Inside a run: what the run made is garbage, collected at its end.
    std::string log = Run(kEatGarbage);
    if (!Check(log.find("]:2: not enough memory") != std::string::npos, "the garbage run names its line",
               log))
      return false;
    log = Run("done = true");
    if (!Check(log.empty() && Global("done") == "true", "a run after the garbage run", log)) return false;

    // At its end and between runs: the run keeps what it took, so the system stays out of memory while
    // the failed run is undone (its default style put back) and while the engine works on.
    log = Run(kEatAndKeep);
    if (!Check(log.find("]:2: not enough memory") != std::string::npos, "the kept run names its line", log))
      return false;
    if (!Check(Global("gCurrentDefaultStyle") != "nil", "the style is put back", log)) return false;
    Run("between = 'runs'");
    mScript->SetGlobalString("fromEngine", std::string(1 << 16, 'x').c_str());
    Run("hog = nil collectgarbage()");
    log = Run("done = 'again'");
    if (!Check(log.empty() && Global("done") == "again", "a run once the memory is back", log)) return false;

    // The engine's own memory: the function the run calls fails, the run with it, and the engine goes on
    // while the function keeps what it took.
    hmLua::RegisterGlobal(L, "Hoard", &Hoard);
    log = Run("done = false\nwhile true do Hoard() end");
    if (!Check(log.find("]:2: not enough memory") != std::string::npos, "the hoarding run names its line",
               log))
      return false;
    log = Run("done = 'hoarded'");
    if (!Check(log.empty() && Global("done") == "hoarded", "a run while the engine keeps the memory", log))
      return false;
    sHoard.clear();
    log = Run("done = 'freed'");
    return Check(log.empty() && Global("done") == "freed", "a run once the engine let the memory go", log);
  });
  EXPECT_EQ(ended, "ok");
}

// A state over its cap fails each run at its first block, before any line of it runs; what the window
// script records at a run's start and end is the engine's own work, never refused, so the run fails alone
// and the screen's state is intact once the memory is back.
TEST_F(WindowScriptMemoryTest, ARunOfAStateOverItsCapFailsAloneAndTheStateGoesOn) {
  constexpr size_t kCap = size_t(24) << 20;
  mScript->GetMemory().SetCap(kCap);
  ASSERT_EQ(Run("originalStyle = gCurrentDefaultStyle"), "");
  mScript->SetGlobalString("big", std::string(kCap + TScriptMemory::kSlack, 'x').c_str());
  EXPECT_EQ(Run("gCurrentDefaultStyle = {}"), "Lua error: not enough memory\n");
  mScript->SetGlobalString("big", "");
  // The collection is the test's, not a run's: freeing the string is slow under AddressSanitizer.
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_EQ(Run("assert(rawequal(gCurrentDefaultStyle, originalStyle))"), "");
  mScript->GetMemory().SetCap(0);
}

}  // namespace
