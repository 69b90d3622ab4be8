// main() of the benchmark programs whose files declare their ratios (DeclareRatio).
#include "bench/RatioReporter.h"

int main(int argc, char** argv) {
  RatioReporter reporter;
  for (const auto& r : DeclaredRatios()) reporter.AddRatio(r[0], r[1], r[2]);
  return RunWithRatios(argc, argv, reporter);
}
