// The match-three board's work at each rest: resolving a board full of runs with its cascades, and the
// danger zone's shuffle of a stuck board full of problem pieces, which runs out its shuffles and repairs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/random.h"
#include "game/dangerzone/dangerzoneboard.h"
#include "support/fakematch3view.h"

namespace {

// Rows of kinds laid onto the board where it stands.
void Lay(RMatch3Board& board, const std::vector<std::string>& rows) {
  for (unsigned y = 0; y < rows.size(); ++y) {
    for (unsigned x = 0; x < rows[y].size(); ++x) board.SetPieceKind({x, y}, rows[y][x] - '0');
  }
}

// Kind (x + y) % 4 plus an offset: no run and no move.
std::vector<std::string> Diagonals(char first) {
  std::vector<std::string> rows(8);
  for (unsigned y = 0; y < 8; ++y) {
    for (unsigned x = 0; x < 8; ++x) rows[y] += static_cast<char>(first + (x + y) % 4);
  }
  return rows;
}

void Start(FakeMatch3View& view, RMatch3Board& board, unsigned kinds) {
  view.SetBoard(&board);
  board.SetNumKinds(kinds);
  board.InitializeGrid();
  view.Settle();
}

void BM_ResolveWithCascades(benchmark::State& state) {
  TRandom random;
  FakeMatch3View view;
  RDangerZoneBoard board(
      &view, &view, [&random] { return random.Rand32(); }, {}, 1 << 30);
  board.SetSeenTutorial(true);
  Start(view, board, 8);
  // Three runs in every row: the whole board goes, and the new pieces cascade.
  const std::vector<std::string> runs = {"00011122", "33344455", "66677700", "11122233",
                                         "44455566", "77700011", "22233344", "55566677"};
  int rests = 0;
  for (auto _ : state) {
    Lay(board, runs);
    board.ClearMatches();
    for (; view.CountMoving() > 0; ++rests) view.Arrive();
  }
  state.counters["rests"] = benchmark::Counter(rests, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ResolveWithCascades)->Unit(benchmark::kMicrosecond);

void BM_ShuffleToSolveableWorstBoard(benchmark::State& state) {
  TRandom random;
  FakeMatch3View view;
  // Danger slots all around the board and in its middle rows.
  std::vector<RMatch3Slot> slots;
  for (unsigned i = 0; i < 8; ++i) {
    for (const RMatch3Slot& s : {RMatch3Slot{i, 0}, RMatch3Slot{i, 7}, RMatch3Slot{0, i}, RMatch3Slot{7, i},
                                 RMatch3Slot{i, 3}, RMatch3Slot{i, 4}}) {
      slots.push_back(s);
    }
  }
  RDangerZoneBoard board(
      &view, &view, [&random] { return random.Rand32(); }, slots, 1 << 30);
  board.SetSeenTutorial(true);
  Start(view, board, 8);
  // Problem kinds 5 to 7 in three cells of four, and no move.
  const std::vector<std::string> stuck = Diagonals('4');
  for (auto _ : state) {
    Lay(board, stuck);
    board.ShuffleToSolveable();
  }
}
BENCHMARK(BM_ShuffleToSolveableWorstBoard)->Unit(benchmark::kMicrosecond);

void BM_ShuffleToSolveablePlainBoard(benchmark::State& state) {
  TRandom random;
  FakeMatch3View view;
  RMatch3Board board(&view, [&random] { return random.Rand32(); });
  Start(view, board, 4);
  const std::vector<std::string> stuck = Diagonals('0');
  for (auto _ : state) {
    Lay(board, stuck);
    board.ShuffleToSolveable();
  }
}
BENCHMARK(BM_ShuffleToSolveablePlainBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
