// The record path's numerics per sample: a minute of noise through one
// axis's weighting filter, its figures and its Welch PSD.
//   corvane_signal_bench [benchmark flags]
// The cost per sample is the reciprocal of items_per_second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "figures/figures.h"
#include "filter/design.h"
#include "filter/filter.h"
#include "welch/welch.h"

namespace {

std::vector<double> noise(double fs)
{
    std::vector<double> x(std::size_t(60 * fs));
    std::uint64_t s = 1;
    for (double &v : x) {
        s = s * 6364136223846793005u + 1442695040888963407u;
        v = double(s >> 11) * 0x1p-53 - 0.5;
    }
    return x;
}

// Arguments: the weighting (its row_of) and the sample rate.
void filter(benchmark::State &state)
{
    const double fs = double(state.range(1));
    const filter_design d = design_weighting(weighting_id(state.range(0)), fs);
    const std::vector<double> x = noise(fs);
    std::vector<double> y(x.size() + 100000);
    for (auto _ : state) {
        weighting_filter f(d);
        std::size_t n = 0;
        for (std::size_t i = 0; i < x.size(); i += 4096)
            n += f.run(&x[i], std::min<std::size_t>(4096, x.size() - i), &y[n]);
        n += f.finish(&y[n]);
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(x.size()));
}

// Argument: 1 for the exponential running r.m.s.
void figures(benchmark::State &state)
{
    const std::vector<double> x = noise(1000);
    for (auto _ : state) {
        figures_acc acc(1000, 1, state.range(0) != 0);
        acc.add(x.data(), x.size());
        benchmark::DoNotOptimize(acc.result());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(x.size()));
}

// Argument: the sample rate; the segment is the default for Wk.
void welch(benchmark::State &state)
{
    const double fs = double(state.range(0));
    const std::vector<double> x = noise(fs);
    for (auto _ : state) {
        welch_acc acc(fs, default_segment(fs, weighting_id::wk));
        acc.add(x.data(), x.size());
        benchmark::DoNotOptimize(acc.psd());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(x.size()));
}

} // namespace

BENCHMARK(filter)->Args({0, 1000})->Args({0, 256})->Args({5, 256})->Args({0, 5000})->Args({2, 16})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(figures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(welch)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
