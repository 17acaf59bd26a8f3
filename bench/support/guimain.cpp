// The main of the benchmarks that drive windows: a QApplication drawing off
// screen unless the environment asks otherwise.

#include "support/guimain.h"
#include "support/benchmain.h"

#include <QApplication>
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
    const int status = kelvaro::bench::runBenchmarks(argc, argv);
    for (auto& teardown : teardowns())
        teardown();
    return status;
}
