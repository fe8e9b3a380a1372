#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>

#include "packages/package.h"
#include "support/temp_dir.h"

// Reading a package-record cache the size of a large installed system or a
// big repository: 60,000 records with their capabilities and file lists, as
// the installed-package source and the repository read them at start-up.

#include "random_words.h"

namespace {

using bench::hex;
using bench::word;

// One record in the order the installed-package query writes them.
void writeRecord(FILE* out, int index, std::mt19937& draw)
{
    const std::string name = word(draw) + "-" + word(draw) + "-" + std::to_string(index);
    const std::string version = std::to_string(draw() % 10) + "." + std::to_string(draw() % 30) + "." +
                                std::to_string(draw() % 100);
    const std::string release = std::to_string(draw() % 50 + 1) + ".el6";
    std::fprintf(out, "F:%s-%s-%s.x86_64.rpm\nN:%s\n", name.c_str(), version.c_str(), release.c_str(), name.c_str());
    if (draw() % 5 == 0)
        std::fprintf(out, "E:%u\n", static_cast<unsigned>(draw() % 3 + 1));
    const unsigned installed = 1300000000u + static_cast<unsigned>(draw() % 100000000);
    const unsigned built = installed - static_cast<unsigned>(draw() % 10000000);
    std::fprintf(out, "V:%s\nL:%s\nA:x86_64\nf:%u\nB:%u\n", version.c_str(), release.c_str(), installed, built);

    const unsigned requires = 3 + draw() % 12;
    for (unsigned i = 0; i < requires; ++i) {
        switch (draw() % 4) {
        case 0:
            std::fprintf(out, "R:lib%s.so.%u()(64bit)\n", word(draw).c_str(), static_cast<unsigned>(draw() % 9));
            break;
        case 1:
            std::fprintf(out, "R:%s-%s >= %u.%u\n", word(draw).c_str(), word(draw).c_str(),
                         static_cast<unsigned>(draw() % 5), static_cast<unsigned>(draw() % 20));
            break;
        case 2:
            std::fprintf(out, "R:/bin/sh\n");
            break;
        default:
            std::fprintf(out, "R:rpmlib(PayloadFilesHavePrefix) <= 4.0-1\n");
            break;
        }
    }
    std::fprintf(out, "P:%s = %s-%s\nP:%s(x86-64) = %s-%s\n", name.c_str(), version.c_str(), release.c_str(),
                 name.c_str(), version.c_str(), release.c_str());
    const unsigned capabilities = draw() % 6;
    for (unsigned i = 0; i < capabilities; ++i)
        std::fprintf(out, "P:lib%s%u.so.%u()(64bit)\n", name.c_str(), i, static_cast<unsigned>(draw() % 9));

    // Most packages have a few dozen files, some have hundreds.
    const unsigned files = draw() % 20 == 0 ? 100 + draw() % 300 : 2 + draw() % 30;
    const std::string directory = "/usr/share/" + name;
    std::fprintf(out, "P:%s\nm:16877\n5:\n", directory.c_str());
    for (unsigned i = 0; i < files; ++i) {
        const unsigned kind = draw() % 10;
        if (kind == 0)
            std::fprintf(out, "P:/usr/lib64/lib%s.so.%u\nm:41471\n5:lib%s.so.%u.0.0\n", name.c_str(), i,
                         name.c_str(), i);
        else
            std::fprintf(out, "P:%s/%s/%s-%u.%s\nm:%u\n5:%s\n", directory.c_str(), word(draw).c_str(),
                         word(draw).c_str(), i, kind < 5 ? "html" : "py", kind < 3 ? 33261u : 33188u,
                         hex(draw).c_str());
    }
    if (draw() % 10 == 0)
        std::fprintf(out, "C:%s-compat < %s\n", name.c_str(), version.c_str());
    if (draw() % 8 == 0)
        std::fprintf(out, "O:%s-old\n", name.c_str());
    std::fprintf(out, "X:\n");
}

std::string writeCache(const test::TempDir& dir, int records)
{
    const std::string path = dir.file("packages.cache");
    FILE* out = std::fopen(path.c_str(), "w");
    std::mt19937 draw(20240601);
    for (int i = 0; i < records; ++i)
        writeRecord(out, i, draw);
    std::fclose(out);
    return path;
}

// As the repository reads a cache: white space between records is skipped.
std::vector<std::unique_ptr<Package>> readCache(const std::string& path, int& lines)
{
    std::vector<std::unique_ptr<Package>> packages;
    FILE* in = std::fopen(path.c_str(), "r");
    lines = 0;
    for (int c; (c = std::getc(in)) != EOF;) {
        if (std::isspace(c))
            continue;
        std::ungetc(c, in);
        packages.emplace_back(Package::createFromCache(in, lines));
    }
    std::fclose(in);
    return packages;
}

double peakMegabytes()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void ReadPackageRecords(benchmark::State& state)
{
    test::TempDir dir;
    const std::string path = writeCache(dir, static_cast<int>(state.range(0)));
    struct stat file;
    stat(path.c_str(), &file);
    const double fileMegabytes = static_cast<double>(file.st_size) / (1024.0 * 1024.0);
    const double peakBefore = peakMegabytes();

    std::size_t records = 0;
    int lines = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Package>> packages = readCache(path, lines);
        records = packages.size();
        state.PauseTiming();
        packages.clear();
        state.ResumeTiming();
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["lines"] = lines;
    state.counters["file_MB"] = fileMegabytes;
    state.counters["peak_MB_before"] = peakBefore;
    state.counters["peak_MB_after"] = peakMegabytes();
    state.SetItemsProcessed(static_cast<std::int64_t>(records) * state.iterations());
}
// One iteration: file dependencies come from pools that never give memory
// back, so a second pass would only show the pools growing.
BENCHMARK(ReadPackageRecords)->Arg(60000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
