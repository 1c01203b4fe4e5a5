#pragma once

#include <cstdint>
#include <limits>

// What a script's engine calls ask of the engine, counted in nanoseconds of an idle machine's work: a
// charge for every call, more for a call that waits on the display, the disk or the sound device, and by
// size for what a call builds or searches. The count depends only on what the script asks, never on the
// machine's speed or load, so a run that asks too much is stopped at the same call on every machine
// (TRunBudget keeps each run's end on it). Engine code charges what it does for a script where it does
// it; outside a run the charges count for nothing.
class TRunCharge {
 public:
  // Every engine call a script makes: a few times what a plain one takes.
  static constexpr int64_t kCall = 1000;
  // Each byte of text a script hands the engine: one run may hand it about 256 MB.
  static constexpr int64_t kTextByte = 11;
  // Each window built, with what its widget loads.
  static constexpr int64_t kWindow = 20000;
  // Each window that exists when a script's call looks one up by name, or lays windows out: the search
  // may visit them all.
  static constexpr int64_t kWindowVisited = 50;
  // A call that waits for the display to switch modes: a few times the tenth of a second it takes.
  static constexpr int64_t kDisplay = 100000000;
  // A call that writes the settings or the player's state through to the disk: a few times the few
  // hundredths of a second a write and its flush take.
  static constexpr int64_t kDisk = 25000000;

  static void Add(int64_t nanoseconds) { sCharged += nanoseconds; }
  // The count so far; it only grows.
  static int64_t Charged() { return sCharged; }
  // Whether the innermost run under way has asked for more than its share.
  static bool IsPast() { return sCharged >= sEnd; }
  // The innermost run's end on this count; no end between runs.
  static void SetEnd(int64_t end) { sEnd = end; }
  static constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

 private:
  // Only the thread that runs scripts counts.
  static inline int64_t sCharged = 0;
  static inline int64_t sEnd = kNoEnd;
};
