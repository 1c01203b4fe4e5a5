/*
 * Runs hmpack through RunTool on files laid out in a FileSandbox and judges it by exit status, by
 * the text of --list and by reading the packed files back through TFile. An archive has to exist
 * before the sandbox is rescanned, and only then are its entries looked up. Exit status 2 stands
 * for a bad command line, 1 for work that failed.
 */
#include <gtest/gtest.h>

#include <string>

#include "file/file.h"
#include "support/filesandbox.h"
#include "support/toolrun.h"

namespace {

std::string ReadResource(const char* name) {
  TFile file;
  std::string bytes;
  // A failed read yields a marker text, so it can't pass for the empty string expected of
  // empty.txt.
  if (!file.Open(name, kFileRead) || !file.ReadWhole(bytes)) return "<cannot read>";
  return bytes;
}

TEST(HmpackTest, PacksAFolderThatTheFileLayerReads) {
  FileSandbox sandbox;
  // The explicit length keeps the NUL and the x after it; without it the string would end at six
  // bytes.
  sandbox.Write("source/Images/Button.PNG", std::string("\x89PNG\r\n\0x", 8));
  sandbox.Write("source/strings/en/strings.xml", "<Row><Data>A</Data></Row>");
  sandbox.Write("source/empty.txt", "");

  const std::string archive = sandbox.Assets("data.hmp");
  ASSERT_EQ(RunTool("hmpack", archive + " " + sandbox.root() + "/source"), 0);
  std::string listing;
  ASSERT_EQ(RunTool("hmpack", "--list " + archive, &listing), 0);
  EXPECT_EQ(listing,
            "         8  Images/Button.PNG\n"
            "         0  empty.txt\n"
            "        25  strings/en/strings.xml\n");

  sandbox.Rescan();
  // Packed as Images/Button.PNG but asked for in lower case, so the lookup must ignore case.
  EXPECT_EQ(TFile::TranslateResource("images/button.png", true).kind, TResourceLocation::kArchive);
  EXPECT_EQ(ReadResource("images/button.png"), std::string("\x89PNG\r\n\0x", 8));
  EXPECT_EQ(ReadResource("strings/en/strings.xml"), "<Row><Data>A</Data></Row>");
  EXPECT_EQ(ReadResource("empty.txt"), "");
}

TEST(HmpackTest, PacksOnlyTheNamedFilesInTheirOrder) {
  FileSandbox sandbox;
  sandbox.Write("source/b.txt", "bee");
  sandbox.Write("source/sub/a.txt", "ay");
  sandbox.Write("source/stale.txt", "left over");

  const std::string archive = sandbox.Assets("data.hmp");
  const std::string source = sandbox.root() + "/source";
  ASSERT_EQ(RunTool("hmpack", archive + " " + source + " sub/a.txt b.txt"), 0);
  std::string listing;
  ASSERT_EQ(RunTool("hmpack", "--list " + archive, &listing), 0);
  // stale.txt lies in the folder but wasn't named, so it must be absent.
  EXPECT_EQ(listing,
            "         2  sub/a.txt\n"
            "         3  b.txt\n");

  EXPECT_EQ(RunTool("hmpack", archive + " " + source + " missing.txt 2>/dev/null"), 1);
}

TEST(HmpackTest, FailuresExitNonZero) {
  FileSandbox sandbox;
  EXPECT_EQ(RunTool("hmpack", "", nullptr), 2);
  EXPECT_EQ(RunTool("hmpack", "--list " + sandbox.Write("plain.txt", "not an archive") + " 2>/dev/null"), 1);
  const std::string file = sandbox.Write("file", "");
  // A plain file stands where the output's folder should be, so the archive can't be created.
  EXPECT_EQ(RunTool("hmpack", file + "/out.hmp " + sandbox.root() + " 2>/dev/null"), 1);
  EXPECT_EQ(RunTool("hmpack", sandbox.Assets("out.hmp") + " " + sandbox.root() + "/missing 2>/dev/null"), 1);
}

}  // namespace
