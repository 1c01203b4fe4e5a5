#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/random.h"
#include "game/dangerzone/match3board.h"
#include "support/fakematch3view.h"

inline std::vector<std::string> Texts(const std::vector<RMatch3Slot>& slots) {
  std::vector<std::string> texts;
  for (const RMatch3Slot& s : slots) texts.push_back(SlotText(s));
  return texts;
}

// The board's hooks, logged in the view's log: "atrest", "nomoves", "match (x,y)..." with a '_' for a
// cell already empty when the run is scored, "invalid", "hint (x,y)-(x,y)".
class RecordingBoard : public RMatch3Board {
 public:
  RecordingBoard(FakeMatch3View* view, RandomSource random)
      : RMatch3Board(view, std::move(random)), mView(view) {}

  bool shuffleWhenStuck = true;

 protected:
  void OnNoMovesFound() override {
    mView->log.push_back("nomoves");
    if (shuffleWhenStuck) RMatch3Board::OnNoMovesFound();
  }
  void OnInvalidMove() override { mView->log.push_back("invalid"); }
  void OnMatch(const RMatch3Match& match) override {
    std::string line = "match";
    for (const RMatch3Slot& s : match.slots) line += GetPiece(s.x, s.y) ? " " + SlotText(s) : " _";
    mView->log.push_back(line);
  }
  void OnHintRetrieved(const RMatch3Move& move) override {
    mView->log.push_back("hint " + SlotText(move.first) + "-" + SlotText(move.second));
  }
  void OnAtRest() override { mView->log.push_back("atrest"); }

 private:
  FakeMatch3View* mView;
};

// Boards on a seeded generator, filled and at rest, whose kinds a test then lays out by hand.
class Match3Test : public testing::Test {
 protected:
  RMatch3Board::RandomSource Source() {
    return [this] { return mRandom.Rand32(); };
  }

  // Fills the board, lets it come to rest and empties the log.
  void Start(RMatch3Board& board, unsigned width, unsigned height, unsigned kinds) {
    mView.SetBoard(&board);
    board.SetGridSize(width, height);
    board.SetNumKinds(kinds);
    board.InitializeGrid();
    ASSERT_TRUE(mView.Settle());
    mView.log.clear();
  }

  // Rows of kinds from the top, one digit a cell; '.' keeps the cell as it is.
  static void Lay(RMatch3Board& board, const std::vector<std::string>& rows) {
    for (unsigned y = 0; y < rows.size(); ++y) {
      for (unsigned x = 0; x < rows[y].size(); ++x) {
        if (rows[y][x] != '.') board.SetPieceKind({x, y}, rows[y][x] - '0');
      }
    }
  }

  static std::string Kinds(const RMatch3Board& board) {
    std::string text;
    for (unsigned y = 0; y < board.GetGridH(); ++y) {
      for (unsigned x = 0; x < board.GetGridW(); ++x) {
        const RMatch3Token* piece = board.GetPiece(x, y);
        text += piece ? static_cast<char>('0' + piece->mKind) : '.';
      }
      text += '\n';
    }
    return text;
  }

  TRandom mRandom;
  FakeMatch3View mView;
};
