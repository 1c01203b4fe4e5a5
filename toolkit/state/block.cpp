/*
 * Ties a value in memory to one player's entry in the preference store. Load and Store find the
 * player, then hand over to the Read and Write of the value's type. The Write methods set the
 * value with a last argument of false and leave writing the file to Save.
 */
#include "toolkit/state/block.h"

#include <algorithm>
#include <cstdint>

#include "core/debug.h"
#include "prefs/prefs.h"

RBlock::RBlock(const str& key, TPrefs* prefs) : mName(key), mPrefs(prefs) {}

int RBlock::ReadCurrentUser(const TPrefs& prefs) {
  const int user = prefs.GetInt(kCurrentUserKey, -1, -1);
  // With 3 users, 0 to 2 are accepted.
  return user >= 0 && user < prefs.GetNumUsers() ? user : -1;
}

int RBlock::GetUserIndex() {
  // A found player is kept, so a later change of the current player does not move the block. A -1
  // is asked for again at the next call.
  if (mUserIndex < 0 && mPrefs) mUserIndex = ReadCurrentUser(*mPrefs);
  return mUserIndex;
}

void RBlock::Load() {
  const int user = GetUserIndex();
  if (mPrefs && user >= 0) Read(*mPrefs, user);
}

bool RBlock::Store() {
  const int user = GetUserIndex();
  if (!mPrefs || user < 0) return false;
  Write(*mPrefs, user);
  return true;
}

void RBlock::Save() {
  if (Store()) mPrefs->Save();
}

void RIntBlock::Add(int amount) {
  // The sum is made in 64 bits so it cannot overflow before the clamp: with a range of 0 to 100,
  // 95 plus 10 gives 100.
  SetValue(static_cast<int>(std::clamp<int64_t>(int64_t{GetValue()} + amount, mLeast, mMost)));
}

void RIntBlock::Read(const TPrefs& prefs, int user) {
  // A missing value gives the default, which is then held to the range as well.
  const int stored = prefs.GetInt(GetName(), GetDefault(), user);
  const int value = std::clamp(stored, mLeast, mMost);
  if (value != stored) {
    WriteDbg("Player %d's saved \"%s\" of %d is outside %d to %d: %d is taken.", user, GetName().c_str(),
             stored, mLeast, mMost, value);
  }
  SetValue(value);
}

void RIntBlock::Write(TPrefs& prefs, int user) const {
  prefs.SetInt(GetName(), GetValue(), user, false);
}

void RBoolBlock::Read(const TPrefs& prefs, int user) {
  // A stored 2 reads as false even when the default is true; the default counts just when nothing
  // is stored.
  SetValue(prefs.GetInt(GetName(), GetDefault() ? 1 : 0, user) == 1);
}

void RBoolBlock::Write(TPrefs& prefs, int user) const {
  prefs.SetInt(GetName(), GetValue() ? 1 : 0, user, false);
}

void RStringBlock::Read(const TPrefs& prefs, int user) {
  SetValue(prefs.GetStr(GetName(), GetDefault(), user));
}

void RStringBlock::Write(TPrefs& prefs, int user) const {
  prefs.SetStr(GetName(), GetValue(), user, false);
}
