#pragma once
// For the benchmarks that drive windows: the shared main runs each teardown given
// here after the benchmarks and before its QApplication goes, so windows made for
// a benchmark are torn down while Qt still stands.

#include <functional>

void atBenchmarksEnd(std::function<void()> teardown);
