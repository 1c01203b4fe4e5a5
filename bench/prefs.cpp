#include <benchmark/benchmark.h>

#include <vector>

#include "file/file.h"
#include "platform/platform.h"
#include "prefs/prefs.h"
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

}  // namespace
