/*
 * Runs blowfishtables and requires its output to equal the committed blowfishtables.cpp exactly,
 * so tool and file must change together.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/tempdir.h"
#include "support/toolrun.h"

TEST(BlowfishTablesTest, CommittedTablesAreTheToolsOutput) {
  std::string generated;
  ASSERT_EQ(RunTool("blowfishtables", "", &generated), 0);
  ASSERT_FALSE(generated.empty());
  EXPECT_EQ(generated, ReadWholeFile(HM_SOURCE_DIR "/hmlib/src/core/blowfishtables.cpp"));
}
