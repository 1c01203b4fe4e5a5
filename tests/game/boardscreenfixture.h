#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/dangerzone/match3.h"
#include "support/stagedasset.h"
#include "toolkit/toolkitfixture.h"

// A screen of 800 x 600 for a match-three board, with the game's piece pictures, the board's frame and
// the Italian kitchen as the build staged them.
class GLBoardScreenTest : public GLToolkitFixture {
 protected:
  void SetUp() override {
    GLToolkitFixture::SetUp();
    mDialog->SetWindowSize(800, 600);
    mPanel->SetWindowSize(800, 600);
    for (int kind = 0; kind < 8; ++kind) {
      const std::string name = "match3/piece_0" + std::to_string(kind) + ".png";
      Stage("graphics", name);
      mPieces += "'" + name + "', ";
    }
    Stage("graphics", "backgrounds/italian.png");
    Stage("graphics", "match3/board.png");
  }
  void Stage(const char* archive, const std::string& name) {
    const std::string bytes = StagedAsset(archive, name);
    ASSERT_FALSE(bytes.empty()) << name << " was not built";
    mFiles.Write("assets/" + name, bytes);
    mFiles.Rescan();
  }
  // Ticks until the board rests; false when it still moves after a few seconds.
  bool Rest(RMatch3* board) {
    for (int i = 0; i < 400 && board->GetBoard()->ArePiecesMoving(); ++i) Ticks(1);
    return !board->GetBoard()->ArePiecesMoving();
  }
  // Clicks a cell, then its neighbour.
  void Swap(RMatch3* board, const RMatch3Move& move) {
    const TPoint a = board->GridToPosition(move.first.x, move.first.y, true, true);
    const TPoint b = board->GridToPosition(move.second.x, move.second.y, true, true);
    Click(a.x, a.y);
    Click(b.x, b.y);
  }

  // The pictures of the eight kinds, as the entries of a "pieces" list.
  std::string mPieces;
};
