#include <benchmark/benchmark.h>

#include <string>

#include "packages/dependency_logical.h"
#include "packages/package.h"

// What the resolver does most: a requirement against one provide, and a
// requirement against a package's provides list.

namespace {

void matchPair(benchmark::State& state, const char* require, const char* provide)
{
    DependencyLogical r(require, nullptr);
    DependencyLogical p(provide, nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(r.matches(&p));
}

// Equal versions, so the releases decide.
void VersionRangeOverlap(benchmark::State& state)
{
    matchPair(state, "libssl.so.10 >= 1.0.1e-30.el6", "libssl.so.10 = 1.0.1e-42.el6");
}
BENCHMARK(VersionRangeOverlap);

void EpochDecides(benchmark::State& state)
{
    matchPair(state, "openssl-libs >= 1.0.1e-30.el6", "openssl-libs = 1:1.0.1e-42.el6");
}
BENCHMARK(EpochDecides);

void VersionRangeSameVersion(benchmark::State& state)
{
    matchPair(state, "perl(File::Spec) >= 3.30", "perl(File::Spec) = 3.30");
}
BENCHMARK(VersionRangeSameVersion);

void BareName(benchmark::State& state)
{
    matchPair(state, "libc.so.6()(64bit)", "libc.so.6()(64bit)");
}
BENCHMARK(BareName);

void OtherName(benchmark::State& state)
{
    matchPair(state, "libssl.so.10 >= 1.0.1e", "libcrypto.so.10 = 1.0.1e");
}
BENCHMARK(OtherName);

// A package with a typical number of provides; the matching one comes last.
void ProvidesList(benchmark::State& state)
{
    Package package("openssl-libs", "1:1.0.1e-42.el6");
    for (int i = 0; i < state.range(0) - 1; ++i)
        package.addProvide("libcap" + std::to_string(i) + ".so.1()(64bit)");
    package.addProvide("openssl-libs = 1:1.0.1e-42.el6");
    DependencyLogical require("openssl-libs >= 1:1.0.1", nullptr);
    for (auto _ : state)
        benchmark::DoNotOptimize(require.isResolvedBy(&package));
}
BENCHMARK(ProvidesList)->Arg(8)->Arg(32);

void ParseVersioned(benchmark::State& state)
{
    const std::string text = "libssl.so.10 >= 1.0.1e-30.el6";
    for (auto _ : state) {
        DependencyLogical d(text, nullptr);
        benchmark::DoNotOptimize(d.getNameText());
    }
}
BENCHMARK(ParseVersioned);

} // namespace

BENCHMARK_MAIN();
