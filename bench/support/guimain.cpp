// The main of the benchmarks that drive windows: a QApplication drawing off
// screen unless the environment asks otherwise.

#include "support/guimain.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

std::vector<std::function<void()>>& teardowns() {
    static std::vector<std::function<void()>> all;
    return all;
}

} // namespace

void atBenchmarksEnd(std::function<void()> teardown) {
    teardowns().push_back(std::move(teardown));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto& teardown : teardowns())
        teardown();
    return 0;
}
