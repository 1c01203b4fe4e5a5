#include <gtest/gtest.h>

#include "support/globalstatecheck.h"

// The main of every test program: GoogleTest, with the check that no test leaves global state behind.
// Appended after the result printer, it hears of a test's end first, so the printer sees its failure.
int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new GlobalStateCheck);
  return RUN_ALL_TESTS();
}
