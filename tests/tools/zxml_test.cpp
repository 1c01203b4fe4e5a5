/*
 * Checks that a file compressed by the zxml tool inflates to the exact original text and parses by
 * its resource name, and that bad calls exit with 2 for wrong arguments and 1 for an unreadable
 * input.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/filesandbox.h"
#include "support/toolrun.h"
#include "xml/xmlnode.h"
#include "xml/zxml.h"

namespace {

TEST(ZxmlToolTest, CompressedFileReadsLikeThePlainOne) {
  FileSandbox sandbox;
  const std::string plain = "<settings><gamename>Tolvash</gamename><activex>0</activex></settings>\n";
  const std::string in = sandbox.Write("assets/settings.xml", plain);
  const std::string out = sandbox.Assets("settings.zxml");
  ASSERT_EQ(RunTool("zxml", in + " " + out), 0);

  const std::string container = ReadWholeFile(out);
  std::string text;
  // Inflating directly first separates a fault in the container from one in file lookup or
  // parsing.
  ASSERT_TRUE(hmInflateZxml(container.data(), container.size(), text, "test"));
  EXPECT_EQ(text, plain);

  sandbox.Rescan();
  TXmlNode root;
  root.ParseFile("settings.zxml");
  // Stops the test here if the element is absent, since the next line dereferences it.
  ASSERT_NE(root.GetChild("settings"), nullptr);
  EXPECT_STREQ(root.GetChild("settings")->GetChild("gamename")->GetContent().c_str(), "Tolvash");
}

TEST(ZxmlToolTest, FailuresExitNonZero) {
  FileSandbox sandbox;
  EXPECT_EQ(RunTool("zxml", "only-one 2>/dev/null"), 2);
  EXPECT_EQ(RunTool("zxml", sandbox.root() + "/missing.xml " + sandbox.root() + "/out 2>/dev/null"), 1);
}

}  // namespace
