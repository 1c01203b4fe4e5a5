#pragma once

#include <optional>
#include <vector>

#include "toolkit/state/block.h"

// A row of bytes (one per dish, achievement, ...), stored unchanged. A stored row may be shorter or
// longer than the default size and is kept at its stored length, so readers go through Get, which
// gives the default byte past the end, and writers through Set, which grows the row. A row with a
// largest byte is one the game writes at its default size with bytes from 0 to that largest: a stored
// row is taken at that size, a byte outside those as the default byte, and the log says so.
class VBinaryBlock : public RBlock {
 public:
  // Starts with size bytes of the default value.
  VBinaryBlock(const str& key, int size, char defaultValue, TPrefs* prefs);
  VBinaryBlock(const str& key, int size, char defaultValue, TPrefs* prefs, signed char largest);

  int GetSize() const { return static_cast<int>(mData.size()); }
  // The byte at the index, or the default byte when the index is outside the row.
  char Get(int index) const;
  // Sets count bytes from start to the value, growing the row first to cover them. A negative start
  // or count changes nothing.
  void Set(char value, int start, int count);
  // Changes the row's length, keeping the bytes both lengths share; new bytes are 0.
  void Resize(int size);

  // The default length of default bytes.
  void Reset() override;

 protected:
  // A missing or empty stored row resets the block.
  void Read(const TPrefs& prefs, int user) override;
  void Write(TPrefs& prefs, int user) const override;

 private:
  // Holds a read row to the default size and its bytes to 0 to mLargest (others become the default
  // byte); true when it had to.
  bool HoldInRange();

  char mDefaultValue;
  int mDefaultSize;
  std::optional<signed char> mLargest;
  std::vector<char> mData;
};
