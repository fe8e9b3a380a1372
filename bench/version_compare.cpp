// Comparing two package versions, the resolver's inner-loop work, on a few
// representative pairs. When the Debian package tools' own library is found
// at configure time, its comparison runs on the same pairs as the yardstick;
// both sides are parsed beforehand, as a built DebVersion is.
#include <benchmark/benchmark.h>

#include "packages/deb_version.h"
#include "packages/version.h"
#include "packages/version_order.h"

#ifdef BRIM_BENCH_DPKG
#include <dpkg/dpkg-db.h>
#include <dpkg/error.h>
#include <dpkg/version.h>
#endif

namespace {

struct Pair {
    const char* label;
    const char* a;
    const char* b;
};

const Pair debianPairs[] = {
    {"equal", "1:2.36.1-8+deb12u1", "1:2.36.1-8+deb12u1"},
    {"revision", "2.36.1-8+deb12u1", "2.36.1-8+deb12u2"},
    {"tilde", "1.0~rc1-1", "1.0-1"},
    {"epoch", "1:2.0-1", "2:1.0-1"},
};

const Pair plainPairs[] = {
    {"equal", "4.18.0-348.7.1.el8_5", "4.18.0-348.7.1.el8_5"},
    {"release", "4.18.0-348.7.1.el8_5", "4.18.0-348.12.2.el8_5"},
    {"version", "2.28-151.el8", "2.28.1-151.el8"},
    {"epoch", "1:2.0-1", "2:1.0-1"},
};

void label(benchmark::State& state, const Pair* pairs)
{
    state.SetLabel(pairs[state.range(0)].label);
}

void debianCompare(benchmark::State& state)
{
    const Pair& pair = debianPairs[state.range(0)];
    DebVersion a(pair.a);
    DebVersion b(pair.b);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
    label(state, debianPairs);
}
BENCHMARK(debianCompare)->DenseRange(0, 3);

#ifdef BRIM_BENCH_DPKG
void dpkgCompare(benchmark::State& state)
{
    const Pair& pair = debianPairs[state.range(0)];
    dpkg_version a;
    dpkg_version b;
    dpkg_error error = DPKG_ERROR_INIT;
    if (parseversion(&a, pair.a, &error) != 0 || parseversion(&b, pair.b, &error) != 0) {
        state.SkipWithError("unreadable version");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(dpkg_version_compare(&a, &b));
    label(state, debianPairs);
}
BENCHMARK(dpkgCompare)->DenseRange(0, 3);
#endif

void debianOrder(benchmark::State& state)
{
    const Pair& pair = debianPairs[state.range(0)];
    DebVersion a(pair.a);
    DebVersion b(pair.b);
    VersionLess less;
    for (auto _ : state)
        benchmark::DoNotOptimize(less(a, b));
    label(state, debianPairs);
}
BENCHMARK(debianOrder)->DenseRange(0, 3);

void plainCompare(benchmark::State& state)
{
    const Pair& pair = plainPairs[state.range(0)];
    Version a(pair.a);
    Version b(pair.b);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.compare(b));
    label(state, plainPairs);
}
BENCHMARK(plainCompare)->DenseRange(0, 3);

// What the operators and the dependency match reach: the part comparisons
// through the virtual table.
void plainOperatorsAndParts(benchmark::State& state)
{
    const Pair& pair = plainPairs[state.range(0)];
    Version a(pair.a);
    Version b(pair.b);
    for (auto _ : state) {
        benchmark::DoNotOptimize(a < b);
        benchmark::DoNotOptimize(a.compareVersion(b) + a.compareRelease(b));
    }
    label(state, plainPairs);
}
BENCHMARK(plainOperatorsAndParts)->DenseRange(0, 3);

void plainOrder(benchmark::State& state)
{
    const Pair& pair = plainPairs[state.range(0)];
    Version a(pair.a);
    Version b(pair.b);
    VersionLess less;
    for (auto _ : state)
        benchmark::DoNotOptimize(less(a, b));
    label(state, plainPairs);
}
BENCHMARK(plainOrder)->DenseRange(0, 3);

} // namespace

BENCHMARK_MAIN();
