#pragma once
// What every benchmark's main shares: a run that fails when a benchmark could
// not measure, and the smoke run. With KELVARO_BENCH_SMOKE set (the test command
// sets it) each benchmark runs about once on a tiny input: it shows that the
// bench still measures and prints its figures, not what the figures are.

#include <benchmark/benchmark.h>

namespace kelvaro::bench {

bool smokeRun();

// `measured` in a measuring run, `smoke` in a smoke run: the size of an input.
template <class T> T measuredOr(T measured, T smoke) {
    return smokeRun() ? smoke : measured;
}

// A benchmark's length, one round in a smoke run:
// BENCHMARK(F)->Apply(bench::rounds<8>), BENCHMARK(F)->Apply(bench::seconds<2>).
template <int N> void rounds(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(smokeRun() ? 1 : N);
}
template <int N> void seconds(benchmark::internal::Benchmark* benchmark) {
    if (smokeRun())
        benchmark->Iterations(1);
    else
        benchmark->MinTime(N);
}

// The console report, remembering whether every benchmark gave its figures.
class CheckedReporter : public benchmark::ConsoleReporter {
public:
    CheckedReporter();
    void ReportRuns(const std::vector<Run>& runs) override;
    // Some benchmark could not measure (it ended with an error), or none ran.
    bool failed() const { return failed_ || !measured_; }

private:
    bool failed_ = false;
    bool measured_ = false;
};

// Runs the benchmarks the command line asks for, reporting to `reporter` (the
// plain console report if none). Gives the process's exit status: 1 when a
// benchmark could not measure or none ran, so that a broken bench fails loudly.
int runBenchmarks(int argc, char** argv, CheckedReporter* reporter = nullptr);

} // namespace kelvaro::bench
