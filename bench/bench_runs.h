#pragma once
// Which reported rows a benchmark's closing table reads. With --benchmark_repetitions Google
// Benchmark reports every repetition and then the aggregate rows (mean, median, standard deviation,
// coefficient of variation) under the same name, each with the counters aggregated the same way: a
// table that kept the last row of a name would print the coefficient of variation as the figure. A
// closing table reads the plain run when there was one, else the mean of the repetitions.
#include <benchmark/benchmark.h>

inline bool IsClosingRow(const benchmark::BenchmarkReporter::Run& run) {
    using Run = benchmark::BenchmarkReporter::Run;
    if (run.run_type == Run::RT_Iteration) return run.repetitions <= 1;
    return run.aggregate_name == "mean";
}
