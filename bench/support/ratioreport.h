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

// Runs the benchmarks named on the command line, as benchmark_main does, then prints for every pair and
// every argument both ran with the subject's CPU time per iteration over the limit's (each the median
// of its repetitions), with "met" or "missed" beside the pair's goal.
int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<TBenchmarkPair>& pairs);
