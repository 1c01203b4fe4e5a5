#include "support/ratioreport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "support/goal.h"

namespace {

// The console report, plus every run's CPU time per iteration and counters by function and argument,
// and every benchmark that failed.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  // everyBenchmark: the command line runs them all, so one that never ran was not left out but is
  // missing.
  explicit TRatioReporter(bool everyBenchmark) : mEveryBenchmark(everyBenchmark) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Repetitions come one by one, or only as their aggregates (the median then stands for them all).
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred) mFailed.emplace(run.run_name.function_name, run.error_message);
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

  // A pair with a side that failed or is missing, or that ran at an argument the other did not, has no
  // ratio: it is told so, and its goal is missed. One left out by --benchmark_filter has none.
  void PrintRatios(const std::vector<TBenchmarkPair>& pairs) {
    for (const TBenchmarkPair& pair : pairs) {
      const std::string name = pair.subject + " / " + pair.limit;
      if (mFailed.count(pair.subject) || mFailed.count(pair.limit)) {
        PrintUnmeasured(name, (mFailed.count(pair.subject) ? pair.subject : pair.limit) + " failed",
                        pair.goal);
        continue;
      }
      const std::vector<TArgument>& subjects = mRuns[pair.subject];
      const std::vector<TArgument>& limits = mRuns[pair.limit];
      if (subjects.empty() || limits.empty()) {
        const std::string& absent = subjects.empty() ? pair.subject : pair.limit;
        if (mEveryBenchmark) {
          PrintUnmeasured(name, absent + " did not run", pair.goal);
        } else if (!subjects.empty() || !limits.empty()) {
          std::printf("%s: no ratio, %s was left out\n", name.c_str(), absent.c_str());
        }
        continue;
      }
      for (const TArgument& subject : subjects) {
        const TArgument* limit = Find(limits, subject.args);
        if (!limit) {
          PrintUnmeasured(name + " at " + subject.args, pair.limit + " has no run there", pair.goal);
          continue;
        }
        const double ratio =
            Median(subject, TBenchmarkGoal::kCpuSeconds) / Median(*limit, TBenchmarkGoal::kCpuSeconds);
        std::printf("%s%s%s: %.3f", name.c_str(), subject.args.empty() ? "" : " at ", subject.args.c_str(),
                    ratio);
        if (pair.goal > 0) std::printf(" (our goal %.2f: %s)", pair.goal, GoalVerdict(ratio, pair.goal));
        std::printf("\n");
      }
      for (const TArgument& limit : limits) {
        if (!Find(subjects, limit.args))
          PrintUnmeasured(name + " at " + limit.args, pair.subject + " has no run there", pair.goal);
      }
    }
  }

  // Each figure as measured (six digits), so that no rounding hides a miss. A benchmark that failed, or
  // a figure it did not report, cannot meet its goal; one left out by --benchmark_filter has none.
  void PrintGoals(const std::vector<TBenchmarkGoal>& goals) {
    for (const TBenchmarkGoal& goal : goals) {
      const std::string name = goal.benchmark + " " + goal.figure;
      if (mFailed.count(goal.benchmark)) {
        PrintUnmeasured(name, goal.benchmark + " failed", goal.goal);
        continue;
      }
      const std::vector<TArgument>& arguments = mRuns[goal.benchmark];
      if (arguments.empty() && mEveryBenchmark)
        PrintUnmeasured(name, goal.benchmark + " did not run", goal.goal);
      for (const TArgument& argument : arguments) {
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

  // Last, where it is seen: every benchmark that failed, with its error. Each fails the program, whether
  // or not a goal depends on it.
  void PrintFailures() const {
    for (const auto& [name, error] : mFailed) std::printf("%s FAILED: %s\n", name.c_str(), error.c_str());
  }

  bool AnyFailed() const { return !mFailed.empty() || mUnmeasured; }

 private:
  // In the order the runs came: each repetition's figures by name.
  struct TArgument {
    std::string args;
    std::vector<std::map<std::string, double>> figures;
  };

  static const TArgument* Find(const std::vector<TArgument>& arguments, const std::string& args) {
    auto found =
        std::find_if(arguments.begin(), arguments.end(), [&](const TArgument& a) { return a.args == args; });
    return found == arguments.end() ? nullptr : &*found;
  }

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

  // A ratio or figure that should have been measured and was not: the program fails, with its goal
  // missed when it has one.
  void PrintUnmeasured(const std::string& name, const std::string& why, double goal) {
    mUnmeasured = true;
    std::printf("%s: NOT MEASURED, %s", name.c_str(), why.c_str());
    if (goal > 0) std::printf(" (our goal %g: %s)", goal, GoalUnmeasured());
    std::printf("\n");
  }

  const bool mEveryBenchmark;
  std::map<std::string, std::vector<TArgument>> mRuns;
  std::map<std::string, std::string> mFailed;  // by function, its error
  bool mUnmeasured = false;
};

}  // namespace

int RunBenchmarksWithRatios(int argc, char** argv, const std::vector<TBenchmarkPair>& pairs,
                            const std::vector<TBenchmarkGoal>& goals) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::string filter = benchmark::GetBenchmarkFilter();
  TRatioReporter reporter(filter.empty() || filter == "." || filter == "all");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.PrintRatios(pairs);
  reporter.PrintGoals(goals);
  reporter.PrintFailures();
  return reporter.AnyFailed() ? 1 : GoalsStatus();
}
