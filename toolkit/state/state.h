#pragma once

#include <memory>
#include <vector>

#include "core/str.h"
#include "toolkit/state/binaryblock.h"
#include "toolkit/state/block.h"

// The saved values of one player: blocks kept in the order they were adopted, found by key.
class RState {
 public:
  RState() = default;
  RState(const RState&) = delete;
  RState& operator=(const RState&) = delete;

  // The state owns the block from now on; returns it (null is ignored).
  template <class Block>
  Block* AdoptBlock(std::unique_ptr<Block> block) {
    Block* adopted = block.get();
    if (adopted) mBlocks.push_back(std::move(block));
    return adopted;
  }

  // The first adopted block of the key (exact comparison), or null.
  RBlock* GetBlock(const str& key) const;
  // The same, as the kind asked for; null when the first block of the key is of another kind.
  RIntBlock* GetIntBlock(const str& key) const { return dynamic_cast<RIntBlock*>(GetBlock(key)); }
  RBoolBlock* GetBoolBlock(const str& key) const { return dynamic_cast<RBoolBlock*>(GetBlock(key)); }
  RStringBlock* GetStringBlock(const str& key) const { return dynamic_cast<RStringBlock*>(GetBlock(key)); }
  VBinaryBlock* GetBinaryBlock(const str& key) const { return dynamic_cast<VBinaryBlock*>(GetBlock(key)); }

  // Every block to its default, then to its stored value.
  void LoadBlocks();
  // Stores every block, then writes each store they went into once.
  void SaveBlocks();
  // Every block to its default; saved as SaveBlocks does when asked.
  void ResetBlocks(bool save);

 private:
  std::vector<std::unique_ptr<RBlock>> mBlocks;
};
