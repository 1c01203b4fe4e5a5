/*
 * Checks which folders TUserFolders::Find picks and how IsWritableByOthers judges a folder's mode.
 * The fixture first points HOME into a temporary folder and unsets the XDG variables, so the
 * caller's own values play no part. A test then sets what it needs before calling Find, and the
 * old environment returns when the fixture is destroyed.
 */
#include "platform/userfolders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace {

// Sets environment variables for the life of the object, or unsets them for an empty value.
class Environment {
 public:
  ~Environment() {
    // Undone last first: a name set twice, as XDG_DATA_HOME is by SetUp and then a test, must end
    // with its oldest value.
    for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) Put(it->first, it->second);
  }
  void Set(const std::string& name, const std::string& value) {
    const char* old = std::getenv(name.c_str());
    // Copied before Put, which may invalidate the pointer from getenv. An unset variable is saved
    // as empty, so it is unset again later.
    mSaved.emplace_back(name, old ? old : "");
    Put(name, value);
  }

 private:
  static void Put(const std::string& name, const std::string& value) {
    if (value.empty())
      unsetenv(name.c_str());
    else
      setenv(name.c_str(), value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::string>> mSaved;
};

class UserFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mEnvironment.Set("HOME", mDir.path() + "/home");
    mEnvironment.Set("XDG_DATA_HOME", "");
    mEnvironment.Set("XDG_DATA_DIRS", "");
    mEnvironment.Set("XDG_CONFIG_HOME", "");
  }
  std::string Path(const std::string& relative) const { return mDir.path() + "/" + relative; }

  TempDir mDir;
  // Declared after mDir and so destroyed first: the variables stop naming the folder before mDir
  // goes.
  Environment mEnvironment;
};

TEST_F(UserFoldersTest, WithoutXdgVariablesTheFoldersLieInTheHomeFolder) {
  const TUserFolders folders = TUserFolders::Find("Pub", "Game");
  EXPECT_STREQ(folders.user.c_str(), Path("home/.local/share/Pub/Game").c_str());
  EXPECT_STREQ(folders.common.c_str(), "/usr/local/share/Pub/Game");
  EXPECT_STREQ(folders.desktop.c_str(), Path("home/Desktop").c_str());
  struct stat info;
  // Nothing here creates the user folder beforehand, so Find must have made it, parents included.
  ASSERT_EQ(stat(folders.user.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0755u);
  EXPECT_NE(stat(folders.desktop.c_str(), &info), 0) << "the desktop is never made";
}

TEST_F(UserFoldersTest, XdgVariablesAndUserDirsChooseTheFolders) {
  mEnvironment.Set("XDG_DATA_HOME", Path("data/"));
  // The relative entry and the one without a folder on disk are passed over; the third wins, its
  // trailing slash not doubled.
  mEnvironment.Set("XDG_DATA_DIRS", "relative/ignored:" + Path("none") + ":" + Path("shared") + "/");
  mEnvironment.Set("XDG_CONFIG_HOME", Path("config"));
  mDir.Write("shared/Pub/Game/readme.txt", "x");
  mDir.Write("config/user-dirs.dirs", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  const TUserFolders folders = TUserFolders::Find("Pub", "Game");
  EXPECT_STREQ(folders.user.c_str(), Path("data/Pub/Game").c_str());
  EXPECT_STREQ(folders.common.c_str(), Path("shared/Pub/Game").c_str());
  EXPECT_STREQ(folders.desktop.c_str(), Path("home/Schreibtisch").c_str());
}

TEST_F(UserFoldersTest, AFolderAnyoneMayWriteIsWritableByOthers) {
  const std::string folder = Path("common");
  mDir.Write("common/x", "x");
  chmod(folder.c_str(), 0755);
  EXPECT_FALSE(TUserFolders::IsWritableByOthers(folder.c_str()));
  chmod(folder.c_str(), 0777);
  EXPECT_TRUE(TUserFolders::IsWritableByOthers(folder.c_str()));
  EXPECT_FALSE(TUserFolders::IsWritableByOthers(Path("missing").c_str()));
}

}  // namespace
