#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/str.h"

// Every test runs with a limit of a run of Lua thirty times stricter than the game's, and what its engine
// calls may ask for five times stricter, and fails when a script is stopped under them: a screen, command
// or frame of ours that came near the first would be stopped on a machine thirty times slower, and one
// that asked the engine for a fifth of what the game allows has too little margin. What a run asks for is
// the same on every machine, so no slower machine needs more; building a level, the most our screens
// ask for (its pictures decoded), asks for about a tenth. A test that means to stop runs sets a limit of
// its own (TRunBudget::SetLimit, SetChargeLimit), under which stops are its business.
class ScriptStopCheck : public testing::EmptyTestEventListener {
 public:
  static constexpr uint32_t kStrictLimit = 100;        // ms
  static constexpr uint32_t kStrictChargeLimit = 600;  // ms

  void OnTestStart(const testing::TestInfo&) override;
  void OnTestEnd(const testing::TestInfo&) override;

 private:
  static void Observe(const str& text);
  static std::vector<std::string> sStops;
};
