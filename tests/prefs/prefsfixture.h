#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "file/file.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "support/prefssandbox.h"
#include "support/savedconfig.h"
#include "support/tempdir.h"

// Preference files made by hand for the tests: chunks, enciphered payloads and value records.

inline std::string Chunk(const char* tag, const std::string& payload) {
  std::string chunk(tag, 4);
  const uint32_t n = static_cast<uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) chunk += static_cast<char>(n >> (8 * i));
  return chunk + payload;
}

inline std::string Encrypted(const str& key, const std::string& plain) {
  TEncrypt cipher(key);
  std::string out(cipher.EncryptBinary(plain.data(), plain.size(), nullptr, 0, false), '\0');
  cipher.EncryptBinary(plain.data(), plain.size(), out.data(), out.size(), false);
  return out;
}

inline std::string Record(const std::string& key, const std::string& value) {
  const uint16_t k = static_cast<uint16_t>(key.size() + 1);
  return std::string{static_cast<char>(k & 0xFF), static_cast<char>(k >> 8)} + key + '\0' + value;
}

class PrefsTest : public testing::Test {
 protected:
  PrefsTest() {
    TFile::ShutDownFileSystem();
    TFile::mUserDir = mUser.path().c_str();
    mKey = GamePreferenceKey();
    TPlatform::SetConfig(TPlatform::kEncryptionKey, mKey);
    TPlatform::SetConfig(TPlatform::kInstallKey, "");
  }
  ~PrefsTest() override {
    TFile::AddMemoryFile("install.txt", nullptr, 0);
    TFile::ShutDownFileSystem();
    TFile::mUserDir = str();
  }

  std::string PrefsPath() const { return mUser.path() + "/prefs.dat"; }
  std::string FileBytes() const { return ReadWholeFile(PrefsPath()); }
  std::string BackupBytes() const { return ReadWholeFile(mUser.path() + "/prefs.dat.bak"); }
  std::string DamagedBytes() const { return ReadWholeFile(mUser.path() + "/prefs.dat.damaged"); }
  // A new file each time: replacing one in place makes the file system flush it, slowly when the disk is
  // busy.
  void WriteFile(const std::string& bytes) { WriteUserFile("prefs.dat", bytes); }
  void WriteUserFile(const std::string& name, const std::string& bytes) {
    std::remove((mUser.path() + "/" + name).c_str());
    mUser.Write(name, bytes);
  }
  // Registers "install.txt" with this content for the rest of the test.
  void SetInstallFile(const std::string& content) {
    mInstallText = content;
    TFile::AddMemoryFile("install.txt", mInstallText.data(), mInstallText.size());
  }

  SavedConfig mConfig;
  TempDir mUser;
  str mKey;
  std::string mInstallText;
};
