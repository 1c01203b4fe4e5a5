#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/tempdir.h"

namespace {

std::string RunTool(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
  EXPECT_EQ(pclose(pipe), 0) << command;
  return output;
}

TEST(BlowfishTablesTest, CommittedTablesAreTheToolsOutput) {
  const std::string generated = RunTool(HM_TOOLS_DIR "/blowfishtables");
  ASSERT_FALSE(generated.empty());
  EXPECT_EQ(generated, ReadWholeFile(HM_SOURCE_DIR "/hmlib/src/core/blowfishtables.cpp"));
}

}  // namespace
