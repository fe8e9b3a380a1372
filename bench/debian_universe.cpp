// The whole package universe of a distribution through the repository, as a
// run loads it: package records read and added, the name and provides indexes
// built, every requirement resolved. Prints the time of each phase and the peak
// memory; the process's own end (tearing everything down) is timed by the
// caller, bench/debian_universe.sh, which also runs libsolv on the same list.
//
//   debian_universe RECORDS                   phases, as "phase ms" lines
//   debian_universe --write-back RECORDS OUT  every package written back
//   debian_universe --copy RECORDS            cost of a repository copy

#include <chrono>
#include <cstdio>
#include <cstring>

#include "packages/package.h"
#include "packages/record_stream_buffer.h"
#include "resolver/repository.h"

#include "process_figures.h"

namespace {

using bench::Clock;
using bench::msSince;
using bench::peakKiB;

// Keeps the copies made for timing.
Package* const* volatile sink = nullptr;

bool load(Repository& repository, const char* path)
{
    FILE* stream = std::fopen(path, "r");
    if (!stream) {
        std::perror(path);
        return false;
    }
    // As the installer reads its record files.
    RecordStreamBuffer buffer(stream);
    repository.addFromCache(stream, 'u', Repository::DUPS_APPEND, nullptr);
    std::fclose(stream);
    if (repository.getPackages().empty()) {
        std::fprintf(stderr, "%s: no package records\n", path);
        return false;
    }
    return true;
}

// Both indexes are built by their first query.
void buildIndexes(Repository& repository)
{
    const Package* first = repository.getPackages().front();
    repository.findByName(first->getName());
    repository.findProviders(first->getSelfProvide());
}

int phases(const char* path)
{
    Repository repository;
    Clock::time_point start = Clock::now();
    if (!load(repository, path))
        return 1;
    std::printf("load %.1f\n", msSince(start));

    start = Clock::now();
    buildIndexes(repository);
    std::printf("index %.1f\n", msSince(start));

    start = Clock::now();
    repository.resolveRequires();
    const double resolve = msSince(start);
    std::size_t resolvers = 0;
    for (const Package* package : repository.getPackages())
        for (unsigned i = 0; const Dependency* require = package->getRequire(i); ++i)
            for (const Dependency* resolver : require->getResolvers()) {
                (void)resolver;
                ++resolvers;
            }
    std::printf("resolve %.1f\n", resolve);
    std::printf("packages %zu\nresolvers %zu\nunresolved %zu\n", repository.getPackages().size(), resolvers,
                repository.getUnresolved().size());
    std::printf("peak_kib %ld\n", peakKiB());
    return 0;
}

int writeBack(const char* path, const char* out)
{
    Repository repository;
    if (!load(repository, path))
        return 1;
    FILE* stream = std::fopen(out, "w");
    if (!stream) {
        std::perror(out);
        return 1;
    }
    for (const Package* package : repository.getPackages())
        package->dump(stream);
    return std::fclose(stream) == 0 ? 0 : 1;
}

int copies(const char* path)
{
    Repository repository;
    if (!load(repository, path))
        return 1;
    buildIndexes(repository);
    repository.resolveRequires();
    repository.getConflicts(repository.getPackages().front());
    repository.getObsoletedBy(repository.getPackages().front());
    const int rounds = 20;
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const Clock::time_point start = Clock::now();
        Repository copy(repository);
        const double taken = msSince(start);
        // Read back, so that the copy is not left out.
        sink = copy.getPackages().data();
        if (taken < best)
            best = taken;
    }
    std::printf("copy %.3f\n", best);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2)
        return phases(argv[1]);
    if (argc == 4 && std::strcmp(argv[1], "--write-back") == 0)
        return writeBack(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--copy") == 0)
        return copies(argv[2]);
    std::fprintf(stderr, "usage: %s RECORDS | --write-back RECORDS OUT | --copy RECORDS\n", argv[0]);
    return 2;
}
