#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// Memory for the elements and attributes of one tree: handed out in order from blocks that grow with
// the tree, and given back all at once when the tree goes. What lives in it is destroyed by its owner
// first.
class TXmlArena {
 public:
  TXmlArena() = default;
  TXmlArena(const TXmlArena&) = delete;
  TXmlArena& operator=(const TXmlArena&) = delete;

  // Room for an object of that size, aligned for any object.
  void* Allocate(size_t size);

 private:
  std::vector<std::unique_ptr<unsigned char[]>> mBlocks;
  unsigned char* mNext = nullptr;
  size_t mLeft = 0;
  size_t mBlockSize = 0;
};
