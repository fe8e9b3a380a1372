// The resolver over two record files, as bench/resolution_compare.py's
// --resolver hook calls it:
//
//   resolve_records RECORDS INSTALLED_RECORDS NAME...
//
// Offered packages are read as type 'u', installed ones as 's'. Each NAME
// starts from its installed package (then there is nothing to do for it) or
// else from its highest offered version. Prints "name version" per package to
// install and "-name version" per installed package the list obsoletes (a
// removal placeholder obsoletes every package of its name). Writes to standard error one timing line ("# load MS
// resolveRequires MS index MS resolution MS peak_kib KIB") and, on failure,
// the report and the error's text last; exits 1 then. "index" is the first
// query of each index the resolver reads (names, provides, required-by,
// conflicts, obsoletes), built once per repository and otherwise paid by the
// resolution's first queries. Run by hand, from a Release build.

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "packages/package.h"
#include "packages/version.h"
#include "resolver/pkg_manager.h"
#include "resolver/repository.h"
#include "resolver/source.h"

#include "process_figures.h"

namespace {

using bench::Clock;
using bench::msSince;
using bench::peakKiB;

// Records read from a file; nothing to load later, nothing to download.
class RecordsSource : public Source {
public:
    explicit RecordsSource(Repository* owner) : Source(owner) {}
    void doGetBrief() override {}
    void loadFull() override {}
};

void load(Repository& repository, Source* source, const char* path, Package::type_t type)
{
    FILE* stream = std::fopen(path, "r");
    if (!stream)
        throw error(errkind::user) << "cannot read " << path << ": " << std::strerror(errno);
    try {
        repository.addFromCache(stream, type, Repository::DUPS_APPEND, source);
    } catch (...) {
        std::fclose(stream);
        throw;
    }
    std::fclose(stream);
}

// The architecture of the machine the installed records describe: the first
// one that is not architecture-free.
std::string systemArch(const Repository& repository)
{
    for (const Package* package : repository.getPackages()) {
        const std::string arch = package->getArch();
        if (package->getType() == 's' && arch != "all" && arch != "noarch")
            return arch;
    }
    return "amd64";
}

// Every index is rebuilt by its first query.
void buildIndexes(Repository& repository)
{
    if (repository.getPackages().empty())
        return;
    Package* first = repository.getPackages().front();
    repository.findByName(first->getName());
    repository.findProviders(first->getSelfProvide());
    repository.getRequiredBy(first);
    repository.getConflicts(first);
    repository.getObsoletedBy(first);
}

// New packages, then the installed packages that the list obsoletes: the
// installer erases those with the transaction (a removal placeholder obsoletes
// every package of its name).
void printResult(Repository& repository, const cpkgs_t& necessary)
{
    for (const Package* package : necessary)
        if (package->getType() != 's' && package->getType() != 'd')
            std::printf("%s %s\n", package->getName(), package->getVersion().toString().c_str());
    std::set<const Package*> removed;
    for (Package* package : necessary) {
        if (package->getType() == 's')
            continue;
        for (const Package* obsoleted : repository.getObsoletedBy(package))
            if (obsoleted->getType() == 's' && removed.insert(obsoleted).second)
                std::printf("-%s %s\n", obsoleted->getName(), obsoleted->getVersion().toString().c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s RECORDS INSTALLED_RECORDS NAME...\n", argv[0]);
        return 2;
    }
    Messages::setLocale("en_US");
    // Nothing is kept of the log: its pending buffer would grow with every line.
    Log::consoleLevel = -1;
    Log::fileLevel = -1;
    Log::mailLevel = -1;
    Log::captureLevel = -1;

    double loadMs = 0, requiresMs = 0, indexMs = 0, resolveMs = 0;
    int status = 0;
    std::string report;
    std::string failure;
    {
        Repository repository;
        RecordsSource offered(&repository);
        RecordsSource installed(&repository);
        cpkgs_t necessary;
        try {
            Clock::time_point start = Clock::now();
            load(repository, &installed, argv[2], 's');
            load(repository, &offered, argv[1], 'u');
            loadMs = msSince(start);

            start = Clock::now();
            repository.resolveRequires();
            requiresMs = msSince(start);

            start = Clock::now();
            buildIndexes(repository);
            indexMs = msSince(start);

            for (int i = 3; i < argc; ++i) {
                const char* name = argv[i];
                bool isInstalled = false;
                Package* best = nullptr;
                for (Package* package : repository.getPackages()) {
                    if (std::strcmp(package->getName(), name) != 0)
                        continue;
                    if (package->getType() == 's')
                        isInstalled = true;
                    else if (!best || package->getVersion() > best->getVersion())
                        best = package;
                }
                if (isInstalled)
                    continue;
                if (!best)
                    throw error(errkind::user) << "no package " << name;
                necessary.push_back(best);
            }
            // RESOLVE_REPEAT=N runs N-1 more resolutions first, each on a
            // copy of the start list (for profiles; the last one counts).
            const char* repeatText = std::getenv("RESOLVE_REPEAT");
            for (int repeat = repeatText ? std::atoi(repeatText) : 1; !necessary.empty() && repeat > 1; --repeat) {
                cpkgs_t list = necessary;
                PkgManager manager(&repository, &list, PkgManager::Settings());
                manager.osArch = systemArch(repository);
                manager.findNecessaryPackages(false);
            }
            if (!necessary.empty()) {
                start = Clock::now();
                PkgManager manager(&repository, &necessary, PkgManager::Settings());
                manager.osArch = systemArch(repository);
                try {
                    manager.findNecessaryPackages(false);
                } catch (const error&) {
                    resolveMs = msSince(start);
                    report = manager.reportProblems();
                    throw;
                }
                resolveMs = msSince(start);
            }
            printResult(repository, necessary);
        } catch (const error& e) {
            failure = e.getText();
            status = 1;
        }
    }
    std::fprintf(stderr, "# load %.1f resolveRequires %.1f index %.1f resolution %.1f peak_kib %ld\n", loadMs,
                 requiresMs, indexMs, resolveMs, peakKiB());
    if (status) {
        std::fputs(report.c_str(), stderr);
        std::fputs(failure.c_str(), stderr);
    }
    return status;
}
