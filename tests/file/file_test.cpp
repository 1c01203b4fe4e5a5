/*
 * Checks how resource names become disk paths and which of them a scan makes known. Tests lay out
 * files in a sandbox, set any configuration, then call Rescan, which rebuilds the static tables
 * that lookups share; files and settings meant for the scan must therefore come before it. Plain
 * names refer to assets, while prefixes such as "user:" and "common:" select other folders.
 */
#include "file/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "file/directorysearch.h"
#include "file/hmfile.h"
#include "platform/platform.h"
#include "support/filesandbox.h"

namespace {

namespace fs = std::filesystem;

// The marker text keeps a failed open apart from an empty file, which gives an empty string.
std::string ReadAll(const char* name, eFileMode mode = kFileRead) {
  TFile file;
  std::string bytes;
  if (!file.Open(name, mode)) return "<cannot open>";
  file.ReadWhole(bytes);
  return bytes;
}

// Succeeds only if opening, writing every byte and closing all do; the first failure skips the
// remaining steps.
bool WriteResource(const char* name, const std::string& bytes, eFileMode mode = kFileWrite) {
  TFile file;
  return file.Open(name, mode) && file.Write(bytes.data(), bytes.size()) == bytes.size() && file.Close();
}

// The test library builds a new fixture for each test, so each starts with its own sandbox.
class FileTest : public ::testing::Test {
 protected:
  FileSandbox sandbox;
};

TEST_F(FileTest, AssetNamesIgnoreCaseAndPrefixWhileDiskPathsKeepIt) {
  const std::string button = sandbox.Write("assets/Images/Button.PNG", "button");
  const std::string chef = sandbox.Write("assets/Gfx/Chef.PNG", "chef");
  sandbox.Rescan();

  // All five spellings reduce to the key "images/button.png": lower case, forward slashes, no
  // "assets/" in front. The path found keeps the case used on disk, which matters where file names
  // are case-sensitive.
  for (const char* name : {"Images/Button.PNG", "images/button.png", "assets/images/button.png",
                           "assets\\images\\button.png", "ASSETS/IMAGES/BUTTON.PNG"}) {
    const TResourceLocation location = TFile::TranslateResource(name, true);
    EXPECT_EQ(location.kind, TResourceLocation::kDisk) << name;
    EXPECT_STREQ(location.path.c_str(), button.c_str()) << name;
    EXPECT_EQ(ReadAll(name), "button") << name;
  }
  EXPECT_EQ(ReadAll("gfx/chef.png"), "chef");
  EXPECT_STREQ(TFile::TranslateResource("gfx/chef.png", true).path.c_str(), chef.c_str());
  EXPECT_TRUE(TFile::mResourceMap.count("images/button.png"));
  EXPECT_FALSE(TFile::Exists("images/missing.png"));
  // Without its prefix this name is empty and refers to no file.
  EXPECT_FALSE(TFile::Exists("assets/"));
}

TEST_F(FileTest, ExclusionListHidesAssets) {
  sandbox.Write("assets/a.png", "a");
  sandbox.Write("assets/hidden.png", "h");
  sandbox.Write("assets/secret/inside.png", "i");
  // Names in the list are separated by any blanks or line breaks and ignore case, and naming a
  // folder hides all it holds.
  sandbox.Write("final.txt", "Hidden.PNG\r\n\tsecret  ");
  sandbox.Rescan();

  EXPECT_TRUE(TFile::Exists("a.png"));
  EXPECT_FALSE(TFile::Exists("hidden.png"));
  EXPECT_EQ(hm_open("hidden.png", kFileRead), nullptr);
  EXPECT_FALSE(TFile::mResourceMap.count("secret/inside.png"));  // an ignored folder is not entered
}

TEST_F(FileTest, SneakViewSelectsItsOwnList) {
  sandbox.Write("assets/a.png", "a");
  sandbox.Write("assets/b.png", "b");
  sandbox.Write("final.txt", "a.png");
  sandbox.Write("sneakview.txt", "b.png");
  // With this set, sneakview.txt replaces final.txt instead of adding to it, so a.png becomes
  // visible again.
  TPlatform::SetConfig(TPlatform::kSneakView, "1");
  sandbox.Rescan();
  EXPECT_TRUE(TFile::Exists("a.png"));
  EXPECT_FALSE(TFile::Exists("b.png"));
}

TEST_F(FileTest, FileMaskTokens) {
  // The flag chooses between adding names and removing them. The set goes from x.png and y.png to
  // y.png alone; then "-*" empties it before a.png is added. The result is true only for the call
  // containing "-*".
  EXPECT_FALSE(TFile::InternalAddFileMask("X.png y.png", true));
  EXPECT_TRUE(TFile::mIgnoredFiles.count("x.png"));
  EXPECT_FALSE(TFile::InternalAddFileMask("x.png", false));
  EXPECT_FALSE(TFile::mIgnoredFiles.count("x.png"));
  EXPECT_TRUE(TFile::InternalAddFileMask("-* A.png", true));
  EXPECT_EQ(TFile::mIgnoredFiles, std::set<str>{"a.png"});
  EXPECT_FALSE(TFile::InternalAddFileMask(" \t\r\n", true));
}

TEST_F(FileTest, UserNamesForReadingAndWriting) {
  // Translating for reading needs an existing file and records nothing on failure. Translating for
  // writing gives a path, and records its lower-case key, before the file exists.
  EXPECT_TRUE(TFile::TranslateResource("user:new.dat", true).empty());
  EXPECT_FALSE(TFile::mResourceMap.count("user:new.dat"));

  const TResourceLocation forWriting = TFile::TranslateResource("User:New.dat", false);
  EXPECT_STREQ(forWriting.path.c_str(), sandbox.User("new.dat").c_str());
  EXPECT_TRUE(TFile::mResourceMap.count("user:new.dat"));

  // Missing folders on the way are created, one level at a time.
  ASSERT_TRUE(WriteResource("user:Saves/One/Data.bin", "saved"));
  EXPECT_EQ(ReadWholeFile(sandbox.User("saves/one/data.bin")), "saved");
  for (const char* folder : {"saves", "saves/one"}) {
    struct stat info;
    ASSERT_EQ(stat(sandbox.User(folder).c_str(), &info), 0);
    // The mask drops the file type and leaves only the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0755u) << folder;
  }
  ASSERT_TRUE(WriteResource("common:shared.txt", "c"));
  EXPECT_EQ(ReadAll("common:shared.txt"), "c");
  ASSERT_TRUE(WriteResource("desktop:note.txt", "d"));
  EXPECT_EQ(ReadWholeFile(sandbox.root() + "/desktop/note.txt"), "d");
}

TEST_F(FileTest, FolderNamesCannotLeaveTheirFolder) {
  sandbox.Write("outside.txt", "keep");
  // Covers climbing out directly, climbing out after entering a folder ("a/../.." ends one level
  // above the start), backslashes, absolute paths and a bare "..". Each must be refused by
  // translation, writing and lookup alike.
  for (const char* name : {"user:../outside.txt", "user:a/../../outside.txt", "common:/etc/passwd",
                           "user:..\\outside.txt", "desktop:..", "::../outside.txt", "::/etc/passwd"}) {
    EXPECT_TRUE(TFile::TranslateResource(name, false).empty()) << name;
    EXPECT_FALSE(WriteResource(name, "bad")) << name;
    EXPECT_FALSE(TFile::Exists(name)) << name;
  }
  // A refused write must leave neither a changed target nor a new file beside it.
  EXPECT_EQ(ReadWholeFile(sandbox.root() + "/outside.txt"), "keep");
  EXPECT_FALSE(fs::exists(sandbox.root() + "/outside.txt.new"));
}

TEST_F(FileTest, UnsetFolderRefusesItsNames) {
  // With no folder set, the name has to be refused, not resolved against some other directory.
  TFile::mUserDir = str();
  EXPECT_TRUE(TFile::TranslateResource("user:prefs.dat", false).empty());
  EXPECT_FALSE(WriteResource("user:prefs.dat", "x"));
}

TEST_F(FileTest, RawPathsOpenOnlyThroughTheEngineCall) {
  const std::string path = sandbox.Write("raw.txt", "raw");
  TFile file;
  // The "::" prefix does not let a resource name reach an absolute path; OpenPath takes the path
  // as it is.
  EXPECT_FALSE(file.Open(("::" + path).c_str(), kFileRead));
  ASSERT_TRUE(file.OpenPath(path.c_str(), kFileRead));
  EXPECT_EQ(file.Size(), 3);
}

TEST_F(FileTest, ScanMapsUserAndCommonUnlessActiveX) {
  sandbox.Write("user/A.dat", "a");
  sandbox.Write("user/Dir/B.dat", "b");
  sandbox.Write("common/c.dat", "c");
  sandbox.Rescan();
  EXPECT_TRUE(TFile::mResourceMap.count("user:a.dat"));
  EXPECT_TRUE(TFile::mResourceMap.count("user:dir/b.dat"));
  EXPECT_TRUE(TFile::mResourceMap.count("common:c.dat"));
  EXPECT_EQ(ReadAll("user:dir/b.dat"), "b");

  TPlatform::SetConfig("activex", "1");
  // The second scan must also drop the keys found by the first, or these lookups would still
  // succeed.
  sandbox.Rescan();
  EXPECT_FALSE(TFile::mResourceMap.count("user:a.dat"));
  EXPECT_FALSE(TFile::mResourceMap.count("common:c.dat"));
  EXPECT_EQ(ReadAll("common:c.dat"), "c");  // still found by translation
}

TEST_F(FileTest, ScanFollowsLinkedFoldersButNeverBackUp) {
  sandbox.Write("user/a.dat", "a");
  sandbox.Write("user/dir/c.dat", "c");
  sandbox.Write("elsewhere/b.dat", "b");
  // A relative link target is resolved from the folder holding the link, so this leads to
  // "elsewhere" beside the user folder.
  fs::create_directory_symlink("../elsewhere", sandbox.User("linked"));
  fs::create_directory_symlink("..", sandbox.User("dir/up"));  // round and round, until the path is too long
  sandbox.Rescan();
  std::vector<std::string> keys;
  // The key holds the position of the walk: empty starts it, and each call replaces it with the
  // next match until none is left.
  for (str key; TFile::GetNextFile("user:", &key, true);) keys.push_back(key.c_str());
  EXPECT_EQ(keys, (std::vector<std::string>{"user:a.dat", "user:dir/c.dat", "user:linked/b.dat"}));
}

TEST_F(FileTest, GetNextFileWalksKeysUnderAPrefix) {
  sandbox.Write("user/a.dat", "");
  sandbox.Write("user/dir/b.dat", "");
  sandbox.Write("user/strings1.xml", "");
  sandbox.Write("common/c.dat", "");
  sandbox.Rescan();

  auto walk = [](const char* prefix, bool subfolders) {
    std::vector<std::string> keys;
    for (str key; TFile::GetNextFile(prefix, &key, subfolders);) keys.push_back(key.c_str());
    return keys;
  };
  // The prefix ignores case, and without subfolders a key with a further slash, such as
  // "user:dir/b.dat", is passed over.
  EXPECT_EQ(walk("USER:", false), (std::vector<std::string>{"user:a.dat", "user:strings1.xml"}));
  EXPECT_EQ(walk("user:", true),
            (std::vector<std::string>{"user:a.dat", "user:dir/b.dat", "user:strings1.xml"}));
  EXPECT_EQ(walk("common:", false), (std::vector<std::string>{"common:c.dat"}));
  EXPECT_TRUE(walk("desktop:", true).empty());
}

TEST_F(FileTest, DirectorySearchListsFilesAndOptionallyFolders) {
  sandbox.Write("assets/f.txt", "");
  sandbox.Write("assets/sub/g.txt", "");
  auto list = [&](bool withFolders) {
    std::set<std::string> names;
    TDirectorySearch search(sandbox.Assets().c_str());
    str name;
    bool isFolder = false;
    // Folders are reported only when there is a flag to mark them with; a null pointer limits the
    // search to files. The names go into a set because directory order is not fixed.
    while (search.GetNextFile(name, withFolders ? &isFolder : nullptr)) {
      names.insert(std::string(name.c_str()) + (withFolders && isFolder ? "/" : ""));
    }
    return names;
  };
  EXPECT_EQ(list(false), std::set<std::string>{"f.txt"});
  EXPECT_EQ(list(true), (std::set<std::string>{"f.txt", "sub/"}));
  TDirectorySearch missing("/no/such/folder");
  str name;
  EXPECT_FALSE(missing.GetNextFile(name));
}

}  // namespace
