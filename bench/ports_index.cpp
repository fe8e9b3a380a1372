#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "common/log.h"
#include "installers/ports_index_reader.h"
#include "process_figures.h"
#include "random_words.h"
#include "resolver/repository.h"
#include "support/temp_dir.h"

// A seeded FreeBSD ports INDEX (13 fields a line, up to 25 run dependencies,
// about 800 bytes a line: 30,000 lines make some 24 MB), read into a fresh
// repository. bench/ports_index_anchor.py is the same parse in plain Python.
//
//   ports_index --write LINES FILE   writes the INDEX of LINES lines and ends
//   ports_index --read-once FILE     reads FILE once, prints time and peak memory

namespace {

const char* const portsdir = "/usr/ports";
const char* const categories[] = {"www", "lang", "devel", "databases", "net", "mail", "security", "textproc"};

std::string portName(unsigned index)
{
    // Perl modules carry dashes in their names, as in the real tree.
    std::string name = index % 5 == 0 ? "p5-" : "";
    name += bench::wordAt(index) + std::string(index % 3 == 0 ? "-" : "") + bench::wordAt(index / 20);
    return name + std::to_string(index);
}

std::string versionOf(unsigned index)
{
    std::string version = std::to_string(index % 7) + "." + std::to_string(index % 23) + "." + std::to_string(index % 5);
    if (index % 4 == 0)
        version += "_" + std::to_string(index % 3 + 1);
    if (index % 9 == 0)
        version += ",1";
    return version;
}

std::string pkgName(unsigned index)
{
    return portName(index) + "-" + versionOf(index);
}

// Blank-separated PKGNAMEs of up to `most` other ports.
std::string dependencies(unsigned lines, unsigned most, std::mt19937& draw)
{
    std::string text;
    const unsigned count = draw() % (most + 1);
    for (unsigned i = 0; i < count; ++i) {
        if (!text.empty())
            text += ' ';
        text += pkgName(draw() % lines);
    }
    return text;
}

std::string indexText(unsigned lines)
{
    std::mt19937 draw(20121214);
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 850);
    for (unsigned n = 0; n < lines; ++n) {
        const std::string category = n % 50 == 0 ? "dravik" : categories[n % 8];
        const std::string dir = std::string(portsdir) + "/" + category + "/" + portName(n);
        text += pkgName(n) + "|" + dir + "|/usr/local|A generated port for " + bench::word(draw) + " and " +
                bench::word(draw) + "|" + dir + "/pkg-descr|" +
                bench::word(draw) + "@FreeBSD.org|" + category + " " + bench::word(draw) + "|" +
                dependencies(lines, 25, draw) + "|" + dependencies(lines, 25, draw) + "|http://www." +
                bench::word(draw) + ".org/" + portName(n) + "/|" + dependencies(lines, 2, draw) + "|" +
                dependencies(lines, 1, draw) + "|" + dependencies(lines, 1, draw) + "\n";
    }
    return text;
}

void writeIndex(unsigned lines, const std::string& path)
{
    const std::string text = indexText(lines);
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

std::size_t readIndex(const std::string& path)
{
    Repository repository;
    readPortsIndex(repository, path, portsdir);
    return repository.getPackages().size();
}

void BM_ReadPortsIndex(benchmark::State& state)
{
    test::TempDir dir;
    const std::string path = dir.file("INDEX");
    writeIndex(static_cast<unsigned>(state.range(0)), path);
    for (auto _ : state)
        benchmark::DoNotOptimize(readIndex(path));
    state.counters["lines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ReadPortsIndex)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Log::consoleLevel = -1;
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        writeIndex(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)), argv[3]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--read-once") == 0) {
        const bench::Clock::time_point start = bench::Clock::now();
        const std::size_t count = readIndex(argv[2]);
        std::printf("ports INDEX: %zu packages in %.1f ms; peak memory %ld KiB\n", count, bench::msSince(start),
                    bench::peakKiB());
        return 0;
    }
    // Peak memory only means something in a process that did nothing else:
    // see --read-once.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
