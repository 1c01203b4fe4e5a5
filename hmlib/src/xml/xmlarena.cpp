#include "xml/xmlarena.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t kAlignment = alignof(std::max_align_t);
// A small document takes a block of the first size; larger ones take blocks twice as large, up to the
// last.
constexpr size_t kFirstBlock = 1024;
constexpr size_t kLargestBlock = 64 * 1024;

}  // namespace

void* TXmlArena::Allocate(size_t size) {
  size = (size + kAlignment - 1) / kAlignment * kAlignment;
  if (size > mLeft) {
    mBlockSize = std::min(std::max(mBlockSize * 2, kFirstBlock), kLargestBlock);
    const size_t block = std::max(mBlockSize, size);
    mBlocks.emplace_back(new unsigned char[block]);
    mNext = mBlocks.back().get();
    mLeft = block;
  }
  void* room = mNext;
  mNext += size;
  mLeft -= size;
  return room;
}
