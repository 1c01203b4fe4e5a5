#pragma once

#include "game/shell/settings.h"
#include "toolkit/state/state.h"

// The current player's saved block of that key and kind, or null when there are no settings, no such
// block or one of another kind.
template <class Block>
Block* PlayerBlock(const char* key) {
  TSettings* settings = TSettings::GetInstance();
  RState* state = settings ? settings->GetState() : nullptr;
  return state ? dynamic_cast<Block*>(state->GetBlock(key)) : nullptr;
}

// A saved value of the current player, or the fallback without one.
template <class Block, class T>
T PlayerValue(const char* key, T fallback) {
  const Block* block = PlayerBlock<Block>(key);
  return block ? block->GetValue() : fallback;
}
