#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "common/log.h"
#include "common/string_pool.h"
#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"
#include "resolver/repository.h"
#include "resolver/source.h"

// A repository the size of a large distribution with its file lists: 60,000
// packages with their capabilities, requirements, conflicts, obsoletes and
// files, made in memory. Measured: adding them, building each index, and the
// lookups the resolver makes most.

#include "random_words.h"

namespace {

const int packageCount = 60000;

using bench::hex;
using bench::word;

std::string nameOf(int index)
{
    return std::string(bench::wordAt(index)) + "-" + bench::wordAt(index / 20) + "-" + std::to_string(index);
}

// Library capability `k` of package `index`.
std::string libraryOf(int index, unsigned k)
{
    return "lib" + nameOf(index) + "-" + std::to_string(k) + ".so." + std::to_string(index % 9) + "()(64bit)";
}

Package* makePackage(int index, std::mt19937& draw)
{
    const std::string name = nameOf(index);
    const std::string version = std::to_string(draw() % 10) + "." + std::to_string(draw() % 30) + "-" +
                                std::to_string(draw() % 50 + 1) + ".el6";
    Package* package = new Package(name, version);
    package->setArch(draw() % 10 == 0 ? "noarch" : "x86_64");
    package->setType(draw() % 4 == 0 ? 's' : 'u');
    package->addProvide(name + " = " + version);
    package->addProvide(name + "(x86-64) = " + version);
    const unsigned libraries = draw() % 4;
    for (unsigned k = 0; k < libraries; ++k)
        package->addProvide(libraryOf(index, k));

    // Requirements on earlier packages' names and libraries, the shell, and
    // now and then something no package provides.
    const unsigned requires = 3 + draw() % 10;
    for (unsigned i = 0; index > 0 && i < requires; ++i) {
        const int other = static_cast<int>(draw() % static_cast<unsigned>(index));
        switch (draw() % 5) {
        case 0:
            package->addRequire(libraryOf(other, 0));
            break;
        case 1:
            package->addRequire(nameOf(other) + " >= 0." + std::to_string(draw() % 5));
            break;
        case 2:
            package->addRequire("/bin/sh");
            break;
        case 3:
            package->addRequire(nameOf(other));
            break;
        default:
            package->addRequire(draw() % 50 == 0 ? "missing-" + word(draw) : nameOf(other) + "(x86-64)");
            break;
        }
    }
    if (draw() % 10 == 0)
        package->addConflict(nameOf(static_cast<int>(draw() % packageCount)) + " < 1.0");
    if (draw() % 8 == 0)
        package->addObsolete(name + "-old");
    if (draw() % 200 == 0)
        package->addObsolete(nameOf(static_cast<int>(draw() % packageCount)));

    // Most packages have a few dozen files, some have hundreds; directories
    // such as /usr/bin are shared by many.
    const unsigned files = draw() % 20 == 0 ? 100 + draw() % 300 : 2 + draw() % 30;
    const std::string directory = "/usr/share/" + name;
    package->addProvide(new DependencyFile(directory, 040755, "", package));
    package->addProvide(new DependencyFile("/usr/share/doc", 040755, "", package));
    if (index == 0)
        package->addProvide(new DependencyFile("/bin/sh", 0120777, "bash", package));
    for (unsigned i = 0; i < files; ++i) {
        const unsigned kind = draw() % 10;
        if (kind == 0) {
            const std::string library = "lib" + name + ".so." + std::to_string(i);
            package->addProvide(new DependencyFile("/usr/lib64/" + library, 0120777, library + ".0.0", package));
        } else if (kind == 1) {
            // Now and then a tool shares its path with another package's.
            const std::string tool = draw() % 200 == 0 ? word(draw) + "-" + std::to_string(draw() % 50)
                                                       : name + "-" + std::to_string(i);
            package->addProvide(new DependencyFile("/usr/bin/" + tool, 0100755, hex(draw), package));
        } else {
            package->addProvide(new DependencyFile(directory + "/" + word(draw) + "/" + word(draw) + "-" +
                                                       std::to_string(i) + (kind < 5 ? ".html" : ".py"),
                                                   kind < 3 ? 0100755 : 0100644, hex(draw), package));
        }
    }
    return package;
}

std::vector<Package*> makePackages()
{
    std::mt19937 draw(20240601);
    std::vector<Package*> packages;
    packages.reserve(packageCount);
    for (int i = 0; i < packageCount; ++i)
        packages.push_back(makePackage(i, draw));
    return packages;
}

class BenchSource : public Source {
public:
    explicit BenchSource(Repository* owner) : Source(owner) {}
    void doGetBrief() override {}
    void loadFull() override {}
};

// The repository every index benchmark works on, loaded once.
struct Loaded {
    Loaded() : source(&repository)
    {
        for (Package* package : makePackages())
            repository.addPackage(package, &source);
    }
    Repository repository;
    BenchSource source;
};

Loaded& loaded()
{
    static Loaded* instance = new Loaded();
    return *instance;
}

// Each run changes the list by one package, so the query rebuilds its index.
void touch(Repository& repository, Source& source, int run)
{
    Package* extra = new Package("bench-extra-" + std::to_string(run), "1");
    extra->addProvide("bench-extra = " + std::to_string(run));
    repository.addPackage(extra, &source);
}

void quietLog()
{
    Log::consoleLevel = -1;
    Log::captureLevel = -1;
    Log::fileLevel = -1;
    Log::mailLevel = -1;
}

void BM_MakePackages(benchmark::State& state)
{
    quietLog();
    for (auto _ : state) {
        std::vector<Package*> packages = makePackages();
        state.PauseTiming();
        for (Package* package : packages)
            delete package;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * packageCount);
}
BENCHMARK(BM_MakePackages)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AddPackages(benchmark::State& state)
{
    quietLog();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Repository> repository(new Repository());
        std::unique_ptr<BenchSource> source(new BenchSource(repository.get()));
        std::vector<Package*> packages = makePackages();
        state.ResumeTiming();
        for (Package* package : packages)
            repository->addPackage(package, source.get());
        state.PauseTiming();
        source.reset();
        repository.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * packageCount);
}
BENCHMARK(BM_AddPackages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NamesIndex(benchmark::State& state)
{
    quietLog();
    Loaded& l = loaded();
    const char* name = StringPool::intern(nameOf(1234).c_str());
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touch(l.repository, l.source, ++run);
        state.ResumeTiming();
        benchmark::DoNotOptimize(l.repository.findByName(name).size());
    }
}
BENCHMARK(BM_NamesIndex)->Unit(benchmark::kMillisecond);

void BM_ProvidesIndex(benchmark::State& state)
{
    quietLog();
    Loaded& l = loaded();
    DependencyLogical capability("bench-extra", nullptr);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touch(l.repository, l.source, ++run);
        state.ResumeTiming();
        benchmark::DoNotOptimize(l.repository.findProviders(&capability).empty());
    }
}
BENCHMARK(BM_ProvidesIndex)->Unit(benchmark::kMillisecond);

// Includes the provides index, which the resolution needs first.
void BM_ResolveRequires(benchmark::State& state)
{
    quietLog();
    Loaded& l = loaded();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touch(l.repository, l.source, ++run);
        state.ResumeTiming();
        l.repository.resolveRequires();
    }
}
BENCHMARK(BM_ResolveRequires)->Unit(benchmark::kMillisecond);

void BM_ResolveRequiresOnly(benchmark::State& state)
{
    quietLog();
    Loaded& l = loaded();
    for (auto _ : state)
        l.repository.resolveRequires();
}
BENCHMARK(BM_ResolveRequiresOnly)->Unit(benchmark::kMillisecond);

void BM_ConflictsIndex(benchmark::State& state)
{
    quietLog();
    Loaded& l = loaded();
    l.repository.findProviders(l.repository.getPackages()[0]->getProvide(0));
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touch(l.repository, l.source, ++run);
        // The provides index is measured on its own.
        l.repository.findProviders(l.repository.getPackages()[0]->getProvide(0));
        state.ResumeTiming();
        benchmark::DoNotOptimize(l.repository.getConflicts(l.repository.getPackages()[0]).size());
    }
}
BENCHMARK(BM_ConflictsIndex)->Unit(benchmark::kMillisecond);

void BM_ObsoletesIndex(benchmark::State& state)
{
    quietLog();
    Loaded& l = loaded();
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touch(l.repository, l.source, ++run);
        l.repository.findProviders(l.repository.getPackages()[0]->getProvide(0));
        state.ResumeTiming();
        benchmark::DoNotOptimize(l.repository.getObsoleters(l.repository.getPackages()[0]).size());
    }
}
BENCHMARK(BM_ObsoletesIndex)->Unit(benchmark::kMillisecond);

// What the resolver asks for one package on fresh indexes: the newest of its
// name, the providers of each requirement, who requires it, conflicts and
// obsoleters.
void BM_TypicalLookup(benchmark::State& state)
{
    quietLog();
    Loaded& l = loaded();
    Repository& repository = l.repository;
    const cpkgs_t& packages = repository.getPackages();
    repository.resolveRequires();
    repository.getConflicts(packages[0]);
    repository.getObsoleters(packages[0]);
    std::mt19937 draw(7);
    for (auto _ : state) {
        Package* package = packages[draw() % packageCount];
        benchmark::DoNotOptimize(repository.findNewest(package->getName()));
        for (unsigned i = 0; Dependency* requirement = package->getRequire(i); ++i) {
            for (Dependency* provide : repository.findProviders(requirement))
                benchmark::DoNotOptimize(requirement->matches(provide));
        }
        benchmark::DoNotOptimize(repository.getRequiredBy(package).size());
        benchmark::DoNotOptimize(repository.getConflicts(package).size());
        benchmark::DoNotOptimize(repository.getObsoleters(package).size());
    }
}
BENCHMARK(BM_TypicalLookup)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Loaded& l = loaded();
    std::size_t provides = 0;
    for (const Package* package : l.repository.getPackages())
        for (unsigned i = 0; package->getProvide(i); ++i)
            ++provides;
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    std::printf("packages: %zu, provides (files included): %zu, peak memory (ru_maxrss): %ld MiB\n",
                l.repository.getPackages().size(), provides, usage.ru_maxrss / 1024);
    return 0;
}
