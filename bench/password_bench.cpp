// The cost of the stored password form: what the user waits for when saving the
// options with a new password and when giving it at the prompt.

#include "core/passwordhash.h"
#include "support/benchmain.h"

namespace {

using kelvaro::bench::measuredOr;

void BM_HashPassword(benchmark::State& state) {
    const int iterations = static_cast<int>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(kelvaro::hashPassword(QStringLiteral("Open Sesame"), iterations));
}

void BM_VerifyPassword(benchmark::State& state) {
    const auto stored =
        kelvaro::hashPassword(QStringLiteral("Open Sesame"), static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!kelvaro::verifyPassword(QStringLiteral("Open Sesame"), stored))
            state.SkipWithError("the password was not accepted");
    }
}

// A smoke run hashes with the fewest iterations a sound hash has.
const int kIterations = measuredOr(kelvaro::kPasswordIterations, kelvaro::kPasswordMinIterations);

BENCHMARK(BM_HashPassword)
    ->Arg(kelvaro::kPasswordMinIterations)
    ->Arg(kIterations)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyPassword)->Arg(kIterations)->Unit(benchmark::kMillisecond);

} // namespace
