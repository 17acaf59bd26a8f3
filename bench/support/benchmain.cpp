/*
 * Runs the registered benchmarks and turns what the reporter saw into an exit status. The reporter
 * notes errors and successes as runs arrive and passes them on to the console output; its verdict
 * is read only after the last benchmark. An environment variable selects the smoke run.
 */
#include "support/benchmain.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelvaro::bench {

// Unset, empty and "0" mean a measuring run; other values, even "no", mean a smoke run. The answer
// is fixed at the first call, which may come from a constant initialised before main.
bool smokeRun() {
    static const bool smoke = [] {
        const char* value = std::getenv("KELVARO_BENCH_SMOKE");
        return value != nullptr && *value != '\0' && std::string(value) != "0";
    }();
    return smoke;
}

CheckedReporter::CheckedReporter()
    : ConsoleReporter(::isatty(::fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

void CheckedReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const auto& run : runs) {
        if (run.error_occurred)
            failed_ = true;
        else
            measured_ = true;
    }
    ConsoleReporter::ReportRuns(runs);
}

int runBenchmarks(int argc, char** argv, CheckedReporter* reporter) {
    // A smoke run's benchmarks without a length of their own stop after a few
    // milliseconds; a flag on the command line still wins, coming later.
    std::vector<char*> arguments(argv, argv + argc);
    static char shortRuns[] = "--benchmark_min_time=0.01";
    if (smokeRun())
        arguments.insert(arguments.begin() + 1, shortRuns);
    int count = int(arguments.size());
    // Ends the list as argv must; added after the count is taken, so it is not counted.
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    CheckedReporter plain;
    auto& report = reporter ? *reporter : plain;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    if (report.failed()) {
        std::fprintf(stderr, "a benchmark could not measure, or none ran\n");
        return 1;
    }
    return 0;
}

} // namespace kelvaro::bench
