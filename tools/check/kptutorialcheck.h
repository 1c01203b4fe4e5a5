#pragma once

#include <memory>
#include <set>
#include <string>

#include "datacheck.h"

class RLevel;
class TGameData;

// The kitchen preparation's two step tutorials, read by the game's own reader, can be followed: every
// button a step names is on the screen and can be pressed when its step comes, since every other press
// is refused until it is. The first runs at level 4 with nothing bought, the second at level 8 after
// the first one's purchases; the recipe book opens on the entrees.
class TKPTutorialCheck : public TCheck {
 public:
  explicit TKPTutorialCheck(std::shared_ptr<TGameData> game) : mGame(std::move(game)) {}
  void Run(TDataCheck& data) override;

 private:
  // What the screen shows and the player has as the steps go.
  struct Screen {
    unsigned level;
    int course;
    bool chosen;
    std::set<int> bought;
  };
  void CheckTutorial(TDataCheck& data, const std::string& file, const RLevel& level, Screen& screen);
  // Why the button cannot be pressed now; "" when it can, and the screen then follows the press.
  std::string Press(const std::string& button, const RLevel& level, bool second, Screen& screen);

  std::shared_ptr<TGameData> mGame;
};
