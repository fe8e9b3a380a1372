#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <sys/resource.h>

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/release.h"
#include "common/log.h"
#include "resolver/repository.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"
#include "system/opsys.h"

// A catalogue of 200 products with 10 releases of 6 builds each, as a local
// source: the product list and one descriptor per product. Measured: reading
// it, then the fitness check and the filters of a run against an empty system.

namespace {

const int productCount = 200;
const int releaseCount = 10;
const char* const systems[6][4] = {
    {"Linux", "CentOS", "5", "x86_64"},  {"Linux", "CentOS", "6", "x86_64"},  {"Linux", "Debian", "11", "x86_64"},
    {"Linux", "Debian", "12", "x86_64"}, {"Linux", "Ubuntu", "22.04", "x86_64"}, {"FreeBSD", "FreeBSD", "8", "amd64"},
};

std::string productDescriptor(int product)
{
    std::ostringstream out;
    out << "<product id=\"p" << product << "\">\n<keypackages><keypackage>pkg-" << product
        << "</keypackage></keypackages>\n";
    for (int r = 0; r < releaseCount; ++r) {
        out << "<release id=\"p" << product << "-r" << r << "\" name=\"Product " << product << " 1." << r
            << "\" version=\"1." << r << ".0\" upgrade_allowed_from=\"0.9\" tags=\""
            << (r % 3 == 0 ? "stable" : r % 3 == 1 ? "release" : "current") << "\">\n";
        for (const auto& os : systems)
            out << "  <build os_name=\"" << os[0] << "\" os_vendor=\"" << os[1] << "\" os_version=\"" << os[2]
                << "\" os_arch=\"" << os[3] << "\" config=\"builds/" << r << "/" << os[1] << os[2] << ".inf3\"/>\n";
        out << "  <compatibility_info><best_with product_id=\"p" << (product + 1) % productCount
            << "\"><version>1." << r << ".0</version></best_with></compatibility_info>\n</release>\n";
    }
    out << "</product>\n";
    return out.str();
}

struct Catalogue {
    Catalogue()
    {
        std::ostringstream list;
        list << "<vendors><vendor><products>\n";
        for (int p = 0; p < productCount; ++p) {
            list << "<product id=\"p" << p << "\" name=\"Product " << p << "\" reference=\"p" << p << "/product.inf3\"";
            if (p % 10 == 0)
                list << "><incompatible_with prod_id=\"p" << p + 1 << "\"/></product>\n";
            else
                list << "/>\n";
            boost::filesystem::create_directories(dir.file("p" + std::to_string(p)));
            dir.write("p" + std::to_string(p) + "/product.inf3", productDescriptor(p));
        }
        list << "</products></vendor></vendors>\n";
        dir.write("products.inf3", list.str());
    }
    test::TempDir dir;
};

const Opsys running("Linux", "Debian", "12.4", "x86_64", "");

// A run reads its catalogue once and keeps it to the end (releases and builds
// hold each other); the repeated loads here free theirs.
void release(BuildManager& manager)
{
    for (const boost::shared_ptr<Release>& r : manager._releases)
        for (const boost::shared_ptr<Build>& b : r->_builds)
            b->_parent.reset();
}

long peakKiB()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_ReadCatalogue(benchmark::State& state)
{
    Catalogue catalogue;
    Log::consoleLevel = -1;
    for (auto _ : state) {
        FileFetcher fetcher(catalogue.dir.path() + "/", catalogue.dir.file("target"));
        BuildManager manager(fetcher, "", running);
        benchmark::DoNotOptimize(manager._releases.size());
        release(manager);
    }
}
BENCHMARK(BM_ReadCatalogue)->Unit(benchmark::kMillisecond);

void BM_ReadCheckAndFilter(benchmark::State& state)
{
    Catalogue catalogue;
    Log::consoleLevel = -1;
    for (auto _ : state) {
        FileFetcher fetcher(catalogue.dir.path() + "/", catalogue.dir.file("target"));
        BuildManager manager(fetcher, "", running);
        BuildManager::releases_t all = manager._releases;
        Repository installed;
        manager.checkFitness(installed, running);
        manager.removeNotActualReleases();
        manager.cropReleasesByTags({"stable", "release", "current"}, {});
        benchmark::DoNotOptimize(manager._releases.size());
        manager._releases = all;
        release(manager);
    }
}
BENCHMARK(BM_ReadCheckAndFilter)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    {
        // The memory one load adds to the process, before anything else runs.
        Catalogue catalogue;
        Log::consoleLevel = -1;
        const long before = peakKiB();
        FileFetcher fetcher(catalogue.dir.path() + "/", catalogue.dir.file("target"));
        BuildManager manager(fetcher, "", running);
        std::printf("catalogue: %d products x %d releases x 6 builds: %zu releases; peak memory %ld MiB, "
                    "of which the load added %ld MiB\n",
                    productCount, releaseCount, manager._releases.size(), peakKiB() / 1024,
                    (peakKiB() - before) / 1024);
        release(manager);
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
