#include "support/ratioreport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>

#include "support/goal.h"

namespace {

// The console report, plus every run's CPU time per iteration and counters by function and argument.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Repetitions come one by one, or only as their aggregates (the median then stands for them all).
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred) mFailed.insert(run.run_name.function_name);
      if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred || run.iterations == 0)
        continue;
      std::vector<TArgument>& arguments = mRuns[run.run_name.function_name];
      auto argument = std::find_if(arguments.begin(), arguments.end(),
                                   [&](const TArgument& a) { return a.args == run.run_name.args; });
      if (argument == arguments.end()) argument = arguments.insert(arguments.end(), {run.run_name.args, {}});
      if (median) argument->figures.clear();
      std::map<std::string, double>& figures = argument->figures.emplace_back();
      figures[TBenchmarkGoal::kCpuSeconds] = run.cpu_accumulated_time / double(run.iterations);
      for (const auto& counter : run.counters) figures[counter.first] = counter.second.value;
    }
  }

  void PrintRatios(const std::vector<TBenchmarkPair>& pairs) {
    for (const TBenchmarkPair& pair : pairs) {
      for (TArgument& subject : mRuns[pair.subject]) {
        for (TArgument& limit : mRuns[pair.limit]) {
          if (limit.args != subject.args) continue;
          const double ratio =
              Median(subject, TBenchmarkGoal::kCpuSeconds) / Median(limit, TBenchmarkGoal::kCpuSeconds);
          std::printf("%s / %s%s%s: %.3f", pair.subject.c_str(), pair.limit.c_str(),
                      subject.args.empty() ? "" : " at ", subject.args.c_str(), ratio);
          if (pair.goal > 0) std::printf(" (our goal %.2f: %s)", pair.goal, GoalVerdict(ratio, pair.goal));
          std::printf("\n");
        }
      }
    }
  }

  // Each figure as measured (six digits), so that no rounding hides a miss. A benchmark that failed, or
  // a figure it did not report, cannot meet its goal; one left out by --benchmark_filter has none.
  void PrintGoals(const std::vector<TBenchmarkGoal>& goals) {
    for (const TBenchmarkGoal& goal : goals) {
      if (mFailed.count(goal.benchmark)) {
        std::printf("%s %s: not measured (our goal %g: %s)\n", goal.benchmark.c_str(), goal.figure.c_str(),
                    goal.goal, GoalUnmeasured());
        continue;
      }
      for (const TArgument& argument : mRuns[goal.benchmark]) {
        std::printf("%s%s%s %s: ", goal.benchmark.c_str(), argument.args.empty() ? "" : " at ",
                    argument.args.c_str(), goal.figure.c_str());
        const double figure = Median(argument, goal.figure);
        if (std::isnan(figure)) {
          std::printf("not reported (our goal %g: %s)\n", goal.goal, GoalUnmeasured());
          continue;
        }
        std::printf("%g (our goal %g: %s)\n", figure, goal.goal, GoalVerdict(figure, goal.goal));
      }
    }
  }

 private:
  // In the order the runs came: each repetition's figures by name.
  struct TArgument {
    std::string args;
    std::vector<std::map<std::string, double>> figures;
  };

  // NaN when no repetition reported the figure.
  static double Median(const TArgument& argument, const std::string& name) {
    std::vector<double> times;
    for (const auto& figures : argument.figures) {
      auto figure = figures.find(name);
      if (figure != figures.end()) times.push_back(figure->second);
    }
    if (times.empty()) return std::numeric_limits<double>::quiet_NaN();
    std::sort(times.begin(), times.end());
    const size_t half = times.size() / 2;
    return times.size() % 2 ? times[half] : (times[half - 1] + times[half]) / 2;
  }

  std::map<std::string, std::vector<TArgument>> mRuns;
  std::set<std::string> mFailed;
};

}  // namespace

int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<TBenchmarkPair>& pairs,
                            const std::vector<TBenchmarkGoal>& goals) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintRatios(pairs);
  reporter.PrintGoals(goals);
  return GoalsStatus();
}
