/*
 * Checks how HMPK archives become entries in the resource map and how their contents are read back
 * through TFile. Archives with exact or damaged bytes are put together by hand from U32 and Entry,
 * the others by TFlatFileWriter. A scan of the assets folder then fills the shared static map and
 * archive list, which the tests inspect directly or through opened files. The rest covers
 * precedence between sources, the end flag, and what the writer takes in.
 */
#include "file/flatfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/littleendian.h"
#include "file/file.h"
#include "file/flatfilewriter.h"
#include "support/filesandbox.h"

namespace {

std::string U32(uint32_t value) {
  std::string out;
  hmAppendU32LE(out, value);
  return out;
}

// Lays out one table entry: a length byte, the name, then offset and size as 4 little-endian bytes
// each. For "b.txt" that is 1 + 5 + 8 = 14 bytes. The single length byte limits a name to 255.
std::string Entry(const std::string& name, uint32_t offset, uint32_t size) {
  return std::string(1, static_cast<char>(name.size())) + name + U32(offset) + U32(size);
}

// "HMPK", 2 entries: Images/A.png at 100 (10 bytes) and b.txt at 110 (5 bytes); every byte of the file
// is its own offset, so reads show exactly where they came from.
std::string TwoEntryArchive() {
  // Header and table take 8 + 21 + 14 = 43 bytes. The fill runs from there to byte 114, so both
  // entries, at 100 and 110, lie wholly inside it.
  std::string bytes = "HMPK" + U32(2) + Entry("Images/A.png", 100, 10) + Entry("b.txt", 110, 5);
  while (bytes.size() < 115) bytes.push_back(static_cast<char>(bytes.size()));
  return bytes;
}

class FlatFileTest : public ::testing::Test {
 protected:
  // Shrinks the result to the count Read returned, so a comparison checks the length as well as
  // the bytes.
  std::string Read(const char* name, unsigned long count = 64) {
    TFile file;
    if (!file.Open(name, kFileRead)) return "<cannot open>";
    std::string bytes(count, '\0');
    bytes.resize(file.Read(bytes.data(), count));
    return bytes;
  }

  FileSandbox sandbox;
};

TEST_F(FlatFileTest, MapsEntriesToTypedLocations) {
  const std::string archive = sandbox.Write("assets/game.hmp", TwoEntryArchive());
  sandbox.Rescan();
  ASSERT_EQ(TFlatFile::mFlatFiles.size(), 1u);
  EXPECT_STREQ(TFlatFile::mFlatFiles[0].c_str(), archive.c_str());

  // Stored as "Images/A.png" but keyed in lower case, which is why any spelling of the name opens
  // it.
  const TResourceLocation a = TFile::mResourceMap["images/a.png"];
  EXPECT_EQ(a.kind, TResourceLocation::kArchive);
  EXPECT_EQ(a.archive, 0);
  EXPECT_EQ(a.offset, 100u);
  EXPECT_EQ(a.size, 10u);
  EXPECT_EQ(TFile::mResourceMap["b.txt"].offset, 110u);

  std::string expected;
  for (int i = 100; i < 110; ++i) expected.push_back(static_cast<char>(i));
  EXPECT_EQ(Read("Images/A.PNG"), expected);
  EXPECT_EQ(Read("b.txt"), std::string("\x6e\x6f\x70\x71\x72"));
}

TEST_F(FlatFileTest, DamagedArchivesAddOnlyWhatIsSoundAndCheckAsDamaged) {
  using EState = TFlatFile::EState;
  // Cut to 112 bytes, the archive still holds images/a.png, which ends at 110, but not b.txt,
  // which needs 115. In the table that ends early, the second entry announces 5 name characters
  // and has 2, so the first entry alone is kept.
  const std::string good = TwoEntryArchive();
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> mapped;
    EState state;
  } cases[] = {
      {"whole", good, {"b.txt", "images/a.png"}, EState::kWhole},
      {"wrong magic", "HMPX" + good.substr(4), {}, EState::kDamaged},
      {"shorter than the magic", "HM", {}, EState::kDamaged},
      {"empty", "", {}, EState::kDamaged},
      {"table ends early",
       "HMPK" + U32(3) + Entry("a", 0, 4) +
           "\x05"
           "ab",
       {"a"},
       EState::kDamaged},
      {"data area cut short", good.substr(0, 112), {"images/a.png"}, EState::kDamaged},
      {"no entries", "HMPK" + U32(0), {}, EState::kWhole},
      {"negative count", "HMPK" + U32(0x80000000u) + Entry("x", 0, 1), {}, EState::kDamaged},
  };
  for (const Case& c : cases) {
    // Drops the previous case's map entries and archive list; otherwise they would be counted
    // again in this one.
    TFile::ShutDownFileSystem();
    sandbox.Write("assets/pack.hmp", c.bytes);
    TFile::ScanFolderForResources(TFile::mAssetsDir, str());
    std::vector<std::string> mapped;
    for (const auto& [key, location] : TFile::mResourceMap) {
      if (location.kind == TResourceLocation::kArchive) mapped.push_back(key.c_str());
    }
    EXPECT_EQ(mapped, c.mapped) << c.what;
    // An archive is listed once its magic matches, even if its table then proves damaged or its
    // count negative.
    EXPECT_EQ(TFlatFile::mFlatFiles.size(), c.bytes.compare(0, 4, "HMPK") == 0 ? 1u : 0u) << c.what;
    EXPECT_EQ(TFlatFile::CheckArchive(sandbox.Assets("pack.hmp").c_str()), c.state) << c.what;
  }
  EXPECT_EQ(TFlatFile::CheckArchive(sandbox.Assets("other.hmp").c_str()), EState::kMissing);
}

TEST_F(FlatFileTest, LooseFilesBeatArchiveEntries) {
  TFlatFileWriter writer;
  writer.Add("x.png", "archived");
  writer.Add("y.png", "archived y");
  ASSERT_TRUE(writer.Write(sandbox.Assets("a.hmp").c_str()));
  sandbox.Write("assets/X.png", "loose");
  sandbox.Rescan();
  EXPECT_EQ(Read("x.png"), "loose");
  EXPECT_EQ(Read("y.png"), "archived y");
}

TEST_F(FlatFileTest, LaterArchivesWinAndOnlyTheTopFolderIsRead) {
  const struct {
    const char* path;
    const char* own;
  } archives[] = {{"b.hmp", "only-b"}, {"a.hmp", "only-a"}, {"sub/c.hmp", "only-c"}};
  // Each archive stores its own path under "same.txt", so the content read back names the winner.
  // b.hmp is written first and still wins over a.hmp, so the order of writing does not decide.
  for (const auto& archive : archives) {
    TFlatFileWriter writer;
    writer.Add("same.txt", archive.path);
    writer.Add(archive.own, "x");
    ASSERT_TRUE(writer.Write(sandbox.Assets(archive.path).c_str()));
  }
  sandbox.Rescan();
  EXPECT_EQ(Read("same.txt"), "b.hmp");
  EXPECT_TRUE(TFile::Exists("only-a"));
  EXPECT_FALSE(TFile::Exists("only-c"));
  EXPECT_TRUE(TFile::Exists("sub/c.hmp"));  // a loose file like any other
}

TEST_F(FlatFileTest, EndFlagFollowsReadsAndSeeks) {
  TFlatFileWriter writer;
  writer.Add("four", "1234");
  ASSERT_TRUE(writer.Write(sandbox.Assets("a.hmp").c_str()));
  sandbox.Rescan();
  TFile file;
  ASSERT_TRUE(file.Open("four", kFileRead));
  char buffer[10];
  EXPECT_EQ(file.Read(buffer, 10), 4u);
  EXPECT_TRUE(file.AtEOF());
  file.Seek(0, kSeekStart);
  EXPECT_FALSE(file.AtEOF());
  file.Seek(2, kSeekEnd);
  EXPECT_EQ(file.Tell(), 4);
}

TEST_F(FlatFileTest, WriterNeverFollowsALinkBackUp) {
  sandbox.Write("source/a.txt", "a");
  // The link points back at its own folder; following it would add a.txt again as loop/a.txt, and
  // so on without end.
  std::filesystem::create_directory_symlink(".", sandbox.root() + "/source/loop");
  TFlatFileWriter writer;
  ASSERT_TRUE(writer.AddFolder((sandbox.root() + "/source").c_str()));
  ASSERT_TRUE(writer.Write(sandbox.Assets("a.hmp").c_str()));
  std::vector<TFlatFile::TEntry> entries;
  ASSERT_TRUE(TFlatFile::ReadTable(sandbox.Assets("a.hmp").c_str(), entries));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_STREQ(entries[0].name.c_str(), "a.txt");
}

TEST_F(FlatFileTest, WriterRefusesBadNames) {
  TFlatFileWriter writer;
  EXPECT_FALSE(writer.Add("", "x"));
  EXPECT_FALSE(writer.Add(std::string(256, 'n').c_str(), "x"));
  EXPECT_TRUE(writer.Add(std::string(255, 'n').c_str(), "x"));
}

}  // namespace
