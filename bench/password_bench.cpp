// The cost of the stored password form: what the user waits for when saving the
// options with a new password and when giving it at the prompt.

#include "core/passwordhash.h"

#include <benchmark/benchmark.h>

namespace {

void BM_HashPassword(benchmark::State& state) {
    const int iterations = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(kelvaro::hashPassword(QStringLiteral("Open Sesame"), iterations));
}

void BM_VerifyPassword(benchmark::State& state) {
    const auto stored =
        kelvaro::hashPassword(QStringLiteral("Open Sesame"), static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(kelvaro::verifyPassword(QStringLiteral("Open Sesame"), stored));
}

BENCHMARK(BM_HashPassword)
    ->Arg(100000)
    ->Arg(kelvaro::kPasswordIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyPassword)->Arg(kelvaro::kPasswordIterations)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
