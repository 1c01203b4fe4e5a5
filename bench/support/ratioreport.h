#pragma once

#include <string>
#include <vector>

// A benchmark function measured beside the one that sets its limit (a plain program doing the same work).
struct TBenchmarkPair {
  std::string subject;
  std::string limit;
};

// Runs the benchmarks named on the command line, as benchmark_main does, then prints for every pair and
// every argument both ran with the subject's CPU time per iteration over the limit's (each the median
// of its repetitions).
int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<TBenchmarkPair>& pairs);
