#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/encrypt.h"
#include "core/littleendian.h"
#include "file/file.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
#include "prefs/prefsformat.h"
#include "support/documents.h"
#include "support/tempdir.h"

namespace {

constexpr int kPlayers = 10;
constexpr int kProgressValues = 60;   // saved "kx_" values of one player
constexpr int kProgressBlock = 2048;  // bytes of one player's binary progress block

// A user folder holding the store of ten players and their progress.
class PlayerStore {
 public:
  PlayerStore() {
    TFile::ShutDownFileSystem();
    TFile::mUserDir = mUser.path().c_str();
    TPlatform::SetConfig(TPlatform::kEncryptionKey, "bEnchKey9AAA");
    TPrefs prefs(true);
    prefs.SetStr("curuser", "0", -1, false);
    const std::vector<unsigned char> block(kProgressBlock, 0x5A);
    for (int player = 0; player < kPlayers; ++player) {
      prefs.SetStr("name", str::getFormatted("Player %d", player), player, false);
      for (int i = 0; i < kProgressValues; ++i) {
        prefs.SetInt(str::getFormatted("kx_level%02d", i), i * 37 + player, player, false);
      }
      prefs.SetBinary("kx_progress", block.data(), block.size(), player, false);
    }
    prefs.SetStr("fullscreen", "0", -1, true);
  }
  ~PlayerStore() {
    TFile::ShutDownFileSystem();
    TFile::mUserDir = str();
    TPlatform::SetConfig(TPlatform::kEncryptionKey, "");
  }

 private:
  TempDir mUser;
};

void BM_PrefsLoad(benchmark::State& state) {
  PlayerStore store;
  for (auto _ : state) {
    TPrefs prefs(false);
    benchmark::DoNotOptimize(prefs.GetNumUsers());
  }
}
BENCHMARK(BM_PrefsLoad);

void BM_PrefsSave(benchmark::State& state) {
  PlayerStore store;
  TPrefs prefs(true);
  int value = 0;
  for (auto _ : state) prefs.SetInt("kx_level00", ++value, 3, true);
}
BENCHMARK(BM_PrefsSave);

// The first load after an update: ten players in the legacy XML form, deciphered, checked and parsed.
void BM_PrefsLegacyLoad(benchmark::State& state) {
  TempDir user;
  TFile::ShutDownFileSystem();
  TFile::mUserDir = user.path().c_str();
  const char kKey[] = "bEnchKey9AAA";
  TPlatform::SetConfig(TPlatform::kEncryptionKey, kKey);
  user.Write("prefs.dat", MakeLegacyPrefsFile(kKey, MakeLegacyPrefsDocument(kPlayers, kProgressValues)));
  for (auto _ : state) {
    TPrefs prefs(false);
    benchmark::DoNotOptimize(prefs.GetNumUsers());
  }
  TFile::ShutDownFileSystem();
  TFile::mUserDir = str();
  TPlatform::SetConfig(TPlatform::kEncryptionKey, "");
}
BENCHMARK(BM_PrefsLegacyLoad);

// A forged file: sections each counting 1,025 slots with a check that holds, and holding one. The reader
// believes no slot the file has no room for, so the load takes time in proportion to the file's size.
void BM_PrefsLoadSectionsClaimingSlots(benchmark::State& state) {
  namespace pf = prefsformat;
  TempDir user;
  TFile::ShutDownFileSystem();
  TFile::mUserDir = user.path().c_str();
  const char kKey[] = "bEnchKey9AAA";
  TPlatform::SetConfig(TPlatform::kEncryptionKey, kKey);
  TEncrypt cipher(kKey);
  const auto enciphered = [&](std::string& out, const std::string& plain) {
    std::string bytes(cipher.EncryptBinary(plain.data(), plain.size(), nullptr, 0, false), '\0');
    cipher.EncryptBinary(plain.data(), plain.size(), bytes.data(), bytes.size(), false);
    out += pf::kInstallTag;
    hmAppendU32LE(out, static_cast<uint32_t>(bytes.size()));
    out += bytes;
  };
  std::string rest;
  for (int64_t i = 0; i < state.range(0); ++i) {
    const str name = str::getFormatted("s%05d", static_cast<int>(i));
    std::string plain(name.c_str(), name.length() + 1);
    hmAppendU32LE(plain, 1025);
    hmAppendU32LE(plain, pf::SectionCheck(name, 1025));
    enciphered(rest, plain);
    rest += pf::kUserTag;
    hmAppendU32LE(rest, pf::kCheckedUserSize);
    hmAppendU16LE(rest, 0);
    hmAppendU32LE(rest, pf::SlotCheck(name, 0, "", 0));
  }
  std::string head("unknown", 8);
  hmAppendU32LE(head, 1);
  hmAppendU32LE(head, pf::HeadCheck("unknown", 1));
  hmAppendU32LE(head, pf::Crc(0, rest.data(), rest.size()));
  std::string file;
  enciphered(file, head);
  user.Write("prefs.dat", file + rest);
  // Every load tells the damage on the standard error stream: it goes nowhere meanwhile.
  const int log = dup(STDERR_FILENO);
  const int nowhere = open("/dev/null", O_WRONLY);
  dup2(nowhere, STDERR_FILENO);
  for (auto _ : state) {
    TPrefs prefs(false);
    benchmark::DoNotOptimize(prefs.GetNumUsers());
  }
  dup2(log, STDERR_FILENO);
  close(nowhere);
  close(log);
  state.counters["file_bytes"] = static_cast<double>(file.size() + rest.size());
  TFile::ShutDownFileSystem();
  TFile::mUserDir = str();
  TPlatform::SetConfig(TPlatform::kEncryptionKey, "");
}
BENCHMARK(BM_PrefsLoadSectionsClaimingSlots)->Arg(300)->Arg(1300)->Arg(5200)->Unit(benchmark::kMillisecond);

}  // namespace
