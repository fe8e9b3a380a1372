// Comparing two typical package versions, the resolver's inner-loop work.
#include <benchmark/benchmark.h>

#include "packages/deb_version.h"
#include "packages/version.h"
#include "packages/version_order.h"

namespace {

void plainCompare(benchmark::State& state)
{
    Version a("4.18.0-348.7.1.el8_5");
    Version b("4.18.0-348.12.2.el8_5");
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(plainCompare);

void debianCompare(benchmark::State& state)
{
    DebVersion a("1:2.36.1-8+deb12u1");
    DebVersion b("1:2.36.1-8+deb12u2");
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
}
BENCHMARK(debianCompare);

void plainOrder(benchmark::State& state)
{
    Version a("4.18.0-348.7.1.el8_5");
    Version b("4.18.0-348.12.2.el8_5");
    VersionLess less;
    for (auto _ : state)
        benchmark::DoNotOptimize(less(a, b));
}
BENCHMARK(plainOrder);

void debianOrder(benchmark::State& state)
{
    DebVersion a("1:2.36.1-8+deb12u1");
    DebVersion b("1:2.36.1-8+deb12u2");
    VersionLess less;
    for (auto _ : state)
        benchmark::DoNotOptimize(less(a, b));
}
BENCHMARK(debianOrder);

} // namespace

BENCHMARK_MAIN();
