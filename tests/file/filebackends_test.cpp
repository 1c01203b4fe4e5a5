/*
 * Runs the same reads, seeks, line splits and refusals against a resource held on disk, in an
 * archive and in memory, and expects one behaviour except where a test branches on the kind. Serve
 * stores the bytes with the back end under test and confirms that the name resolves to it; the
 * test then opens "data.txt" through TFile or the hm_ functions. The later suites cover what
 * belongs to one kind: clamped positions in memory blocks, and disk writes that replace the target
 * on closing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file/file.h"
#include "file/flatfilewriter.h"
#include "file/hmfile.h"
#include "support/filesandbox.h"

namespace {

namespace fs = std::filesystem;

// The same resource, "data.txt", served by each kind of back end.
class BackEndTest : public ::testing::TestWithParam<TResourceLocation::EKind> {
 protected:
  void Serve(const std::string& bytes) {
    // The memory case registers this copy, not the argument, so the block outlives Serve even when
    // the caller passes a temporary. Serving again overwrites it, so close a file from the
    // previous call first.
    mBytes = bytes;
    switch (GetParam()) {
      case TResourceLocation::kDisk:
        sandbox.Write("assets/data.txt", bytes);
        sandbox.Rescan();
        break;
      case TResourceLocation::kArchive: {
        TFlatFileWriter writer;
        // Neighbours on both sides expose a wrong offset or length: a read that starts too early
        // returns digits, one that runs on returns letters.
        writer.Add("padding.bin", "0123456789");
        writer.Add("Data.txt", bytes);
        writer.Add("after.bin", "ABCDEFGHIJ");
        ASSERT_TRUE(writer.Write(sandbox.Assets("pack.hmp").c_str()));
        sandbox.Rescan();
        break;
      }
      case TResourceLocation::kMemory:
        TFile::AddMemoryFile("Data.txt", mBytes.data(), static_cast<unsigned>(mBytes.size()));
        break;
      case TResourceLocation::kNone:
        break;
    }
    // Keeps a test from passing on a back end other than the one it is named for. The lower-case
    // lookup also has to find the entries stored as "Data.txt".
    ASSERT_EQ(TFile::TranslateResource("data.txt", true).kind, GetParam());
  }

  FileSandbox sandbox;
  std::string mBytes;
};

// Ends each piece hm_gets returns with "|", so the result shows where the splits fell. The size
// must not exceed the 64 bytes of the buffer.
std::string Lines(TFile* file, int size = 64) {
  std::string out;
  char buffer[64];
  while (hm_gets(file, buffer, size)) out += std::string(buffer) + "|";
  return out;
}

TEST_P(BackEndTest, GetcReachesTheEndAndSeekLeavesIt) {
  Serve("ab");
  TFile* file = hm_open("data.txt", kFileRead);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(hm_getc(file), 'a');
  EXPECT_EQ(hm_getc(file), 'b');
  EXPECT_EQ(hm_getc(file), -1);
  EXPECT_EQ(hm_getc(file), -1);
  EXPECT_TRUE(hm_eof(file));
  hm_seek(file, 0, kSeekStart);
  EXPECT_FALSE(hm_eof(file));
  EXPECT_EQ(hm_tell(file), 0);
  EXPECT_EQ(hm_getc(file), 'a');
  hm_ungetc(file);
  EXPECT_EQ(hm_getc(file), 'a');
  EXPECT_EQ(hm_error(file), 0);
  hm_close(file);
}

TEST_P(BackEndTest, ReadReturnsTheBytesActuallyRead) {
  Serve("1234");
  TFile file;
  ASSERT_TRUE(file.Open("data.txt", kFileRead));
  char buffer[10] = {};
  EXPECT_EQ(file.Read(buffer, 10), 4u);
  EXPECT_EQ(std::string(buffer), "1234");
  EXPECT_EQ(file.Read(buffer, 10), 0u);
  EXPECT_EQ(file.Size(), 4);
  // Two back from the end of 4 bytes is position 2; reading one byte moves to 3, and Size must
  // leave it there.
  file.Seek(-2, kSeekEnd);
  EXPECT_EQ(file.Tell(), 2);
  EXPECT_EQ(file.Read(buffer, 1), 1u);
  EXPECT_EQ(file.Size(), 4);  // taking the size moves nothing
  EXPECT_EQ(file.Tell(), 3);
}

TEST_P(BackEndTest, LastLineComesBackWithoutALineBreak) {
  Serve("one\ntwo\nlast");
  TFile* file = hm_open("data.txt", kFileReadText);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Lines(file), "one\n|two\n|last|");
  hm_close(file);

  // A closing line break ends the last line without starting an empty one, so one piece is
  // expected, not two.
  Serve("x\n");
  file = hm_open("data.txt", kFileReadText);
  EXPECT_EQ(Lines(file), "x\n|");
  hm_close(file);
}

TEST_P(BackEndTest, LongLinesAreSplitAtTheBufferSize) {
  Serve("abcdef\n");
  TFile* file = hm_open("data.txt", kFileRead);
  // A size of 4 leaves room for 3 characters and the terminating null, so the 7 bytes come back as
  // 3, 3 and the line break alone.
  EXPECT_EQ(Lines(file, 4), "abc|def|\n|");
  hm_close(file);
}

TEST_P(BackEndTest, TextModeDropsCarriageReturnsExceptOnDisk) {
  Serve("x\r\nyz");
  TFile* file = hm_open("data.txt", kFileReadText);
  char buffer[10];
  const unsigned long got = hm_read(file, buffer, 10);
  const std::string expected = GetParam() == TResourceLocation::kDisk ? "x\r\nyz" : "x\nyz";
  EXPECT_EQ(std::string(buffer, got), expected);
  EXPECT_EQ(hm_read(file, buffer, 10), 0u);
  hm_close(file);
}

TEST_P(BackEndTest, ReadWholeInEitherMode) {
  Serve("a\r\nb\r\n");
  for (const eFileMode mode : {kFileRead, kFileReadText}) {
    TFile file;
    ASSERT_TRUE(file.Open("data.txt", mode));
    // Moves off the start to show that ReadWhole returns the content from byte 0 wherever the
    // position was.
    file.Seek(2, kSeekStart);
    std::string bytes;
    EXPECT_TRUE(file.ReadWhole(bytes)) << mode;
    const bool dropsCR = mode == kFileReadText && GetParam() != TResourceLocation::kDisk;
    EXPECT_EQ(bytes, dropsCR ? "a\nb\n" : "a\r\nb\r\n") << mode;
  }
}

TEST_P(BackEndTest, ReadOnlyBackEndsRefuseWriting) {
  Serve("keep");
  TFile file;
  const bool opened = file.Open("data.txt", kFileWrite);
  if (GetParam() == TResourceLocation::kDisk) {
    EXPECT_TRUE(opened);
    return;
  }
  EXPECT_FALSE(opened);
  EXPECT_FALSE(file.Open("data.txt", kFileAppend));
  EXPECT_EQ(file.Write("x", 1), 0u);
  // Looks for the loose file that a fallback to disk would have created under assets.
  EXPECT_EQ(ReadWholeFile(sandbox.Assets("data.txt")), "");  // nothing written anywhere
}

std::string KindName(const ::testing::TestParamInfo<TResourceLocation::EKind>& info) {
  // Indexed by the enum's value, so the names have to stay in the order of EKind.
  static const char* const kNames[] = {"None", "Disk", "Archive", "Memory"};
  return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(AllKinds, BackEndTest,
                         ::testing::Values(TResourceLocation::kDisk, TResourceLocation::kArchive,
                                           TResourceLocation::kMemory),
                         KindName);

class MemoryFileTest : public ::testing::Test {
 protected:
  FileSandbox sandbox;
  const char mBlock[3] = {'a', 'b', 'c'};
};

TEST_F(MemoryFileTest, SeekIsClampedAndUngetStepsBack) {
  TFile::AddMemoryFile("block", mBlock, 3);
  TFile file;
  ASSERT_TRUE(file.Open("block", kFileRead));
  // Position 10 is past the 3 bytes and is clamped to 3, the end; the later step of -10 from 2 is
  // clamped to 0 in the same way.
  file.Seek(10, kSeekStart);
  EXPECT_EQ(file.Tell(), 3);
  EXPECT_TRUE(file.AtEOF());
  file.Unget();
  EXPECT_EQ(file.Tell(), 2);
  file.Seek(-10, kSeekCurrent);
  EXPECT_EQ(file.Tell(), 0);
  file.Unget();
  EXPECT_EQ(file.Tell(), 0);
}

TEST_F(MemoryFileTest, NullBlockRemovesTheName) {
  TFile::AddMemoryFile("Block", mBlock, 3);
  EXPECT_TRUE(TFile::Exists("block"));
  TFile::AddMemoryFile("BLOCK", nullptr, 0);
  EXPECT_FALSE(TFile::Exists("block"));
}

TEST(HandleTest, NothingOpenIsSafe) {
  TFile closed;
  EXPECT_EQ(closed.Tell(), -1);
  EXPECT_EQ(closed.Size(), 0);
  // A null destination is allowed here because nothing is open and so nothing is copied.
  EXPECT_EQ(closed.Read(nullptr, 4), 0u);
  EXPECT_TRUE(closed.AtEOF());
  EXPECT_TRUE(closed.Close());
  char buffer[4];
  EXPECT_EQ(hm_getc(nullptr), -1);
  EXPECT_EQ(hm_tell(nullptr), -1);
  EXPECT_TRUE(hm_eof(nullptr));
  EXPECT_NE(hm_error(nullptr), 0);
  EXPECT_EQ(hm_gets(nullptr, buffer, 4), nullptr);
  hm_close(nullptr);
}

class DiskWriteTest : public ::testing::Test {
 protected:
  FileSandbox sandbox;
};

TEST_F(DiskWriteTest, ReplacesTheFileOnlyWhenClosed) {
  const std::string path = sandbox.Write("user/prefs.dat", "old");
  TFile file;
  ASSERT_TRUE(file.Open("user:prefs.dat", kFileWrite));
  ASSERT_EQ(file.Write("new!", 4), 4u);
  // Written bytes stay apart from the target until Close, so the old content is still readable at
  // this point.
  EXPECT_EQ(ReadWholeFile(path), "old");
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadWholeFile(path), "new!");
  EXPECT_FALSE(fs::exists(path + ".new"));
}

TEST_F(DiskWriteTest, AppendAddsToTheEnd) {
  const std::string path = sandbox.Write("user/log.txt", "a");
  TFile file;
  ASSERT_TRUE(file.Open("user:log.txt", kFileAppend));
  file.Write("b", 1);
  file.Close();
  EXPECT_EQ(ReadWholeFile(path), "ab");
}

TEST_F(DiskWriteTest, FailedSaveKeepsWhatWasThere) {
  // The folder takes the very name the save needs, so the conflict shows when Close puts the new
  // file in place. Close then reports failure, leaves the folder and removes its "slot.new".
  fs::create_directories(sandbox.User("saves/slot"));
  TFile file;
  ASSERT_TRUE(file.Open("user:saves/slot", kFileWrite));  // a folder stands where the file should go
  file.Write("x", 1);
  EXPECT_FALSE(file.Close());
  EXPECT_TRUE(fs::is_directory(sandbox.User("saves/slot")));
  EXPECT_FALSE(fs::exists(sandbox.User("saves/slot.new")));
}

TEST_F(DiskWriteTest, FolderIsNotOpenedAsAFile) {
  fs::create_directories(sandbox.User("dir"));
  TFile file;
  EXPECT_FALSE(file.Open("user:dir", kFileRead));
}

}  // namespace
