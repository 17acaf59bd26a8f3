// The main of the benchmarks that need no application object.

#include "support/benchmain.h"

int main(int argc, char** argv) {
    return kelvaro::bench::runBenchmarks(argc, argv);
}
