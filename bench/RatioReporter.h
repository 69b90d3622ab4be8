#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

/// Console output plus, at the end, each named ratio of two benchmarks' CPU time per iteration,
/// measured in the same run. Ratios, not absolute times, are what the project compares.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  /// Reports time(numerator) / time(denominator) under label.
  void AddRatio(std::string label, std::string numerator, std::string denominator) {
    ratios_.push_back({std::move(label), std::move(numerator), std::move(denominator)});
  }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) cpu_[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& r : ratios_) {
      auto n = cpu_.find(r.numerator), d = cpu_.find(r.denominator);
      if (n == cpu_.end() || d == cpu_.end() || d->second <= 0) continue;
      std::printf("ratio %s: %.3f\n", r.label.c_str(), n->second / d->second);
    }
  }

 private:
  struct Ratio {
    std::string label, numerator, denominator;
  };
  std::vector<Ratio> ratios_;
  std::map<std::string, double> cpu_;
};

/// Ratios declared next to their benchmarks, so that a program built from several benchmark files
/// reports each file's ratios in one run.
inline std::vector<std::vector<std::string>>& DeclaredRatios() {
  static std::vector<std::vector<std::string>> ratios;
  return ratios;
}

/// Declares, at namespace scope, a ratio that BenchMain.cpp's main() reports: time(numerator) / time(denominator).
struct DeclareRatio {
  DeclareRatio(std::string label, std::string numerator, std::string denominator) {
    DeclaredRatios().push_back({std::move(label), std::move(numerator), std::move(denominator)});
  }
};

/// main() body for a benchmark program that reports ratios.
inline int RunWithRatios(int argc, char** argv, RatioReporter& reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
