/*
 * Counts milliseconds from a start time on a replaceable clock; both are made at first use, so no
 * static initialisation order matters.
 */
#include <chrono>

#include "platform/platform.h"

namespace {

uint64_t SteadyMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::function<uint64_t()>& TimeSource() {
  static std::function<uint64_t()> sSource = SteadyMilliseconds;
  return sSource;
}

uint64_t& StartTime() {
  static uint64_t sStart = TimeSource()();
  return sStart;
}

}  // namespace

uint32_t TPlatform::Timer() {
  return static_cast<uint32_t>(TimeSource()() - StartTime());
}

void TPlatform::StartTimer() {
  StartTime() = TimeSource()();
}

void TPlatform::SetTimeSource(std::function<uint64_t()> nowMilliseconds) {
  TimeSource() = nowMilliseconds ? std::move(nowMilliseconds) : SteadyMilliseconds;
  // The old start came from another clock, so a difference from it would mean nothing.
  StartTimer();
}
