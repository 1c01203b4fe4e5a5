#pragma once

#include <cstdint>

// Drives TPlatform::Timer by hand for the life of the object: the timer reads 0 at construction and
// moves only with Advance and Set. The real clock comes back at destruction.
class FakeTime {
 public:
  FakeTime();
  ~FakeTime();
  FakeTime(const FakeTime&) = delete;
  FakeTime& operator=(const FakeTime&) = delete;

  void Advance(uint32_t milliseconds) { mNow += milliseconds; }
  // The timer now reads t (modulo 2^32 from the start).
  void Set(uint64_t t) { mNow = t; }

 private:
  uint64_t mNow = 0;
};
