#include "support/ratioreport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "support/goal.h"

namespace {

// The console report, plus every run's CPU time per iteration by function and argument.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Repetitions come one by one, or only as their aggregates (the median then stands for them all).
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred || run.iterations == 0)
        continue;
      std::vector<TArgument>& arguments = mTimes[run.run_name.function_name];
      auto argument = std::find_if(arguments.begin(), arguments.end(),
                                   [&](const TArgument& a) { return a.args == run.run_name.args; });
      if (argument == arguments.end()) argument = arguments.insert(arguments.end(), {run.run_name.args, {}});
      if (median) argument->times.clear();
      argument->times.push_back(run.cpu_accumulated_time / double(run.iterations));
    }
  }

  void PrintRatios(const std::vector<TBenchmarkPair>& pairs) {
    for (const TBenchmarkPair& pair : pairs) {
      for (TArgument& subject : mTimes[pair.subject]) {
        for (TArgument& limit : mTimes[pair.limit]) {
          if (limit.args != subject.args) continue;
          const double ratio = Median(subject.times) / Median(limit.times);
          std::printf("%s / %s%s%s: %.2f", pair.subject.c_str(), pair.limit.c_str(),
                      subject.args.empty() ? "" : " at ", subject.args.c_str(), ratio);
          if (pair.goal > 0) std::printf(" (our goal %.2f: %s)", pair.goal, GoalVerdict(ratio, pair.goal));
          std::printf("\n");
        }
      }
    }
  }

 private:
  // In the order the runs came.
  struct TArgument {
    std::string args;
    std::vector<double> times;
  };

  static double Median(std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    const size_t half = times.size() / 2;
    return times.size() % 2 ? times[half] : (times[half - 1] + times[half]) / 2;
  }

  std::map<std::string, std::vector<TArgument>> mTimes;
};

}  // namespace

int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<TBenchmarkPair>& pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintRatios(pairs);
  return 0;
}
