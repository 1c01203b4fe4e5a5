#pragma once

#include <memory>
#include <string>

#include "datacheck.h"

class TGameData;

// The screens give the game's code the windows it finds by name (ScreenRules). Each screen script is
// built as the game builds it (TScreenHost, so windows made in Lua loops count): the screens the game
// closes by name carry that name; every window the code looks up exists where the code looks (under the
// game window that looks, or its parent or grandparent) and is of the class the code needs; the danger
// zone's "pieces" list names at least six kinds, pictures that exist: kinds 0 to 4 are harmless and the
// problem pieces the inspector hunts are kinds 5 and up.
class TScreenWindowCheck : public TCheck {
 public:
  explicit TScreenWindowCheck(std::shared_ptr<TGameData> game) : mGame(std::move(game)) {}
  void Run(TDataCheck& data) override;

 private:
  std::shared_ptr<TGameData> mGame;
};
