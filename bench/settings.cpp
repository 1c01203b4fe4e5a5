#include <benchmark/benchmark.h>

#include "game/shell/settings.h"
#include "platform/platform.h"
#include "support/documents.h"
#include "support/prefssandbox.h"
#include "support/windowfixture.h"
#include "toolkit/state/state.h"

namespace {

constexpr int kPlayers = 10;

// Settings over a store of ten players with their progress, on a facade with a window script and the
// English strings.
class PlayerSettings {
 public:
  PlayerSettings() {
    mSandbox.Write("assets/strings/en/strings.xml", StringTableDocument({{"app_title", "Tolvash"}}));
    mSandbox.Rescan();
    mPlatform.GetWindowManager()->AttachWindowScript(new FakeScript(&mLog));
    TSettings* settings = TSettings::CreateSettings();
    for (int player = 0; player < kPlayers; ++player) {
      settings->CreateNewUser(str::getFormatted("Player %d", player));
      settings->GetState()->GetIntBlock("kx_levelsbeat")->SetValue(player);
      settings->GetState()->GetBinaryBlock("kx_dishes")->Set(1, 0, player);
      settings->GetState()->SaveBlocks();
    }
  }
  ~PlayerSettings() { TSettings::DeleteSettings(); }

  TSettings* Get() const { return TSettings::GetInstance(); }

 private:
  PrefsSandbox mSandbox;
  ProbeLog mLog;
  TPlatform mPlatform;
};

// A new player: its name, volumes and language, then its saved values built and stored.
void BM_CreatePlayer(benchmark::State& state) {
  PlayerSettings settings;
  for (auto _ : state) {
    settings.Get()->CreateNewUser("Newcomer");
    state.PauseTiming();
    settings.Get()->DeleteUser(kPlayers);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CreatePlayer)->Unit(benchmark::kMicrosecond);

// Every block of the current player stored, in one write of the file.
void BM_SaveAllBlocks(benchmark::State& state) {
  PlayerSettings settings;
  RState* blocks = settings.Get()->GetState();
  RIntBlock* stars = blocks->GetIntBlock("kx_numstars");
  for (auto _ : state) {
    stars->SetValue(stars->GetValue() + 1);
    blocks->SaveBlocks();
  }
}
BENCHMARK(BM_SaveAllBlocks)->Unit(benchmark::kMicrosecond);

}  // namespace
