#pragma once

#include <string>
#include <vector>

// A benchmark function measured beside the one that sets its limit (a plain program doing the same work),
// and the ratio of the two it must not pass (0: none).
struct TBenchmarkPair {
  std::string subject;
  std::string limit;
  double goal = 0;
};

// A figure of one benchmark function that must not pass a goal of our own: its CPU time per iteration in
// seconds (figure kCpuSeconds), or one of its counters by name.
struct TBenchmarkGoal {
  static constexpr const char* kCpuSeconds = "cpu_seconds";

  std::string benchmark;
  std::string figure;
  double goal = 0;
};

// Runs the benchmarks named on the command line, as benchmark_main does, then prints for every pair and
// every argument both ran with the subject's CPU time per iteration over the limit's, and for every goal
// and every argument its benchmark ran with the figure (each the median of its repetitions), with "met"
// or "missed" beside each goal. A ratio or figure that could not be measured (a side failed, did not
// run though no filter left it out, or has no run at the other's argument) is printed as "NOT MEASURED",
// its goal missed; every benchmark that failed is printed last with its error. Returns 1 when a goal was
// missed, a benchmark failed or a ratio or figure could not be measured.
int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<TBenchmarkPair>& pairs,
                            const std::vector<TBenchmarkGoal>& goals = {});
