/*
 * Finds, loads, resets and saves a player's blocks by walking one list from front to back.
 */
#include "toolkit/state/state.h"

#include <algorithm>

#include "prefs/prefs.h"

RBlock* RState::GetBlock(const str& key) const {
  for (const auto& block : mBlocks)
    if (block->GetName() == key) return block.get();
  return nullptr;
}

void RState::LoadBlocks() {
  // False, because saving here would overwrite the stored values with defaults before they are
  // read.
  ResetBlocks(false);
  for (const auto& block : mBlocks) block->Load();
}

void RState::SaveBlocks() {
  std::vector<TPrefs*> stores;
  for (const auto& block : mBlocks) {
    // Blocks can share a store, and a block whose Store returns false adds none.
    if (block->Store() && std::find(stores.begin(), stores.end(), block->GetPrefs()) == stores.end())
      stores.push_back(block->GetPrefs());
  }
  for (TPrefs* prefs : stores) prefs->Save();
}

void RState::ResetBlocks(bool save) {
  for (const auto& block : mBlocks) block->Reset();
  if (save) SaveBlocks();
}
