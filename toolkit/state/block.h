#pragma once

#include <climits>

#include "core/str.h"

class TPrefs;

// One named value of a player (a number, a flag, a text or bytes) that stores itself in the preference
// store under that player's index. Game code changes a block's value, then calls Save, which writes the
// whole file at once. A block without a store, or made while no player is current, keeps its values in
// memory and never reads or writes.
class RBlock {
 public:
  // The global preference value naming the current player.
  static constexpr const char* kCurrentUserKey = "curuser";

  // The store (not owned) may be null.
  RBlock(const str& key, TPrefs* prefs);
  virtual ~RBlock() = default;
  RBlock(const RBlock&) = delete;
  RBlock& operator=(const RBlock&) = delete;

  const str& GetName() const { return mName; }
  TPrefs* GetPrefs() const { return mPrefs; }

  // The player the block reads and writes: the current player when it is first asked, then that one
  // for the block's whole life; -1 while there is none.
  int GetUserIndex();

  // Back to the default value, in memory only.
  virtual void Reset() = 0;
  // The stored value, or the default when the player has none.
  void Load();
  // Stores the value and writes the file.
  void Save();
  // Stores the value without writing the file; false when there is no store or no player.
  bool Store();

  // The preference file is outside input: "curuser" counts only when it names an existing player;
  // anything else reads -1.
  static int ReadCurrentUser(const TPrefs& prefs);

 protected:
  virtual void Read(const TPrefs& prefs, int user) = 0;
  virtual void Write(TPrefs& prefs, int user) const = 0;

 private:
  str mName;
  int mUserIndex = -1;
  TPrefs* mPrefs;
};

// A block holding one value of type T with its default.
template <class T>
class RValueBlock : public RBlock {
 public:
  const T& GetValue() const { return mValue; }
  void SetValue(const T& value) { mValue = value; }
  void Reset() override { mValue = mDefault; }

 protected:
  RValueBlock(const str& key, const T& defaultValue, TPrefs* prefs)
      : RBlock(key, prefs), mDefault(defaultValue), mValue(defaultValue) {}
  const T& GetDefault() const { return mDefault; }

 private:
  T mDefault;
  T mValue;
};

// An integer, stored as decimal text, within the range the game writes: a stored value outside it is
// taken at the nearer end, and the log says so.
class RIntBlock : public RValueBlock<int> {
 public:
  RIntBlock(const str& key, int defaultValue, TPrefs* prefs, int least = INT_MIN, int most = INT_MAX)
      : RValueBlock(key, defaultValue, prefs), mLeast(least), mMost(most) {}

  // Adds to the value, which stays within the range.
  void Add(int amount);

 protected:
  void Read(const TPrefs& prefs, int user) override;
  void Write(TPrefs& prefs, int user) const override;

 private:
  int mLeast;
  int mMost;
};

// A flag, stored as the integer 1 or 0; a stored value counts as true only when it is exactly 1.
class RBoolBlock : public RValueBlock<bool> {
 public:
  RBoolBlock(const str& key, bool defaultValue, TPrefs* prefs) : RValueBlock(key, defaultValue, prefs) {}

 protected:
  void Read(const TPrefs& prefs, int user) override;
  void Write(TPrefs& prefs, int user) const override;
};

// A text.
class RStringBlock : public RValueBlock<str> {
 public:
  RStringBlock(const str& key, const str& defaultValue, TPrefs* prefs)
      : RValueBlock(key, defaultValue, prefs) {}

 protected:
  void Read(const TPrefs& prefs, int user) override;
  void Write(TPrefs& prefs, int user) const override;
};
