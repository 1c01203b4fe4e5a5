#include <gtest/gtest.h>

#include "core/output.h"
#include "support/globalstatecheck.h"
#include "support/scriptstopcheck.h"

#ifdef __SANITIZE_ADDRESS__
// Under the sanitizers no library is unloaded before the process ends. The system's OpenGL driver,
// unloaded when a display closes, keeps blocks that only its own data points to: unloaded, they read as
// leaks whose frames have no names (so that no suppression could match them); loaded, its data is read by
// the leak check like any other library's.
extern "C" int dlclose(void*) {
  return 0;
}
#endif

// The main of every test program: GoogleTest, with the checks that no test leaves global state behind
// and that no script of ours comes near its limit. Appended after the result printer, they hear of a
// test's end first, so the printer sees their failures. The game's output is written as it comes, where
// a capture of it takes it.
int main(int argc, char** argv) {
  TOutput::WriteInPlace();
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new GlobalStateCheck);
  testing::UnitTest::GetInstance()->listeners().Append(new ScriptStopCheck);
  return RUN_ALL_TESTS();
}
