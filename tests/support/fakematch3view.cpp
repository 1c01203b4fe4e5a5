/*
 * Stands in for the screen of a match-three board by keeping one motion per piece and a log of
 * what it was told. RefreshPosition starts motions and counts them up on the board, and Arrive
 * ends them and counts them down. The two must stay in balance, or the board would not come to
 * rest.
 */
#include "support/fakematch3view.h"

#include "game/dangerzone/match3board.h"

std::string SlotText(const RMatch3Slot& s) {
  return "(" + std::to_string(s.x) + "," + std::to_string(s.y) + ")";
}

void FakeMatch3View::OnPieceAdded(RMatch3Token& piece) {
  mMotions[&piece] = Motion();
}

void FakeMatch3View::RefreshPosition(RMatch3Token& piece, int dropRows, bool animate) {
  Motion& motion = mMotions[&piece];
  const RMatch3Slot target = piece.mSlot;
  if (!animate) {
    motion = Motion{target, static_cast<int>(target.y), true, false};
    return;
  }
  if (dropRows > 0) {
    // A drop of 3 rows onto row 2 starts at row -1, above the board.
    motion.startRow = static_cast<int>(target.y) - dropRows;
  } else if (motion.targeted) {
    motion.startRow = static_cast<int>(motion.target.y);
  }
  if (motion.targeted && motion.target == target) return;
  motion.target = target;
  motion.targeted = true;
  // A piece already under way is only redirected; counting it again would leave the board one
  // movement too many.
  if (motion.moving) return;
  motion.moving = true;
  mBoard->IncrementPiecesMoving();
}

void FakeMatch3View::Arrive() {
  // The board may add, move or remove pieces while it is told of an arrival, so the moving ones
  // are listed first and each is looked up again before it is touched.
  std::vector<const RMatch3Token*> moving;
  for (const auto& entry : mMotions) {
    if (entry.second.moving) moving.push_back(entry.first);
  }
  for (const RMatch3Token* piece : moving) {
    auto found = mMotions.find(piece);
    if (found == mMotions.end() || !found->second.moving) continue;
    // Cleared before the board is told, so a movement it starts at once for this piece counts as
    // new.
    found->second.moving = false;
    mBoard->DecrementPiecesMoving();
  }
}

bool FakeMatch3View::Settle() {
  for (int round = 0; round < 1000; ++round) {
    if (CountMoving() == 0) return true;
    Arrive();
  }
  return CountMoving() == 0;
}

int FakeMatch3View::CountMoving() const {
  int count = 0;
  for (const auto& entry : mMotions) count += entry.second.moving;
  return count;
}

const FakeMatch3View::Motion& FakeMatch3View::MotionAt(unsigned x, unsigned y) const {
  static const Motion none;
  const RMatch3Token* piece = mBoard->GetPiece(x, y);
  auto found = mMotions.find(piece);
  return found == mMotions.end() ? none : found->second;
}

void FakeMatch3View::AddScore(int points, int multiplier, int type) {
  log.push_back("score " + std::to_string(points) + " x " + std::to_string(multiplier) + " type " +
                std::to_string(type));
}

void FakeMatch3View::OnMatchScored(const RMatch3Match& match, int points) {
  std::string line = "run " + std::to_string(points);
  for (const RMatch3Slot& s : match.slots) line += " " + SlotText(s);
  log.push_back(line);
}

void FakeMatch3View::OnHint(const RMatch3Move& move) {
  log.push_back("hint " + SlotText(move.first) + "-" + SlotText(move.second));
}
