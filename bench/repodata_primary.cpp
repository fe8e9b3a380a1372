#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include "common/log.h"
#include "resolver/repository.h"
#include "sources/repodata_checksum.h"
#include "sources/source_repodata.h"
#include "support/temp_dir.h"
#include "system/opsys.h"

// A repodata repository of 60,000 packages (each with a few provides and
// requires, some conflicts and obsoletes), read through the repodata source as
// a local directory. Measured: the brief load, which streams the whole primary
// list into the repository.
//
//   repodata_primary --write-only DIR   writes the repository into DIR and ends
//   repodata_primary --read-once DIR    reads DIR once, prints time and peak memory

namespace {

const int packageCount = 60000;
const Opsys running("Linux", "CentOS", "7.9", "x86_64", "");

// A stable 64-digit stand-in for a package checksum.
std::string fakeSum(int n)
{
    char text[65];
    unsigned long long x = 0x9e3779b97f4a7c15ULL * static_cast<unsigned long long>(n + 1);
    for (int i = 0; i < 64; ++i) {
        x ^= x >> 13;
        x *= 0xff51afd7ed558ccdULL;
        text[i] = "0123456789abcdef"[x & 0xf];
    }
    text[64] = '\0';
    return text;
}

void writeGz(const std::string& path, const std::string& text)
{
    gzFile file = gzopen(path.c_str(), "wb6");
    if (!file || gzwrite(file, text.data(), static_cast<unsigned>(text.size())) != static_cast<int>(text.size()) ||
        gzclose(file) != Z_OK) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

std::string entry(const char* name, const char* flags, const std::string& ver)
{
    return std::string("      <rpm:entry name=\"") + name + "\"" +
           (flags ? std::string(" flags=\"") + flags + "\" epoch=\"0\" ver=\"" + ver + "\" rel=\"1.el7\"" : "") +
           "/>\n";
}

std::string primaryText()
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<metadata "
                      "xmlns=\"http://linux.duke.edu/metadata/common\" xmlns:rpm=\"http://linux.duke.edu/metadata/rpm\" "
                      "packages=\"" + std::to_string(packageCount) + "\">\n";
    out.reserve(static_cast<std::size_t>(packageCount) * 1700);
    for (int n = 0; n < packageCount; ++n) {
        const std::string name = "pkg" + std::to_string(n);
        const std::string ver = std::to_string(n % 17) + "." + std::to_string(n % 5) + "." + std::to_string(n % 11);
        const std::string dep = "pkg" + std::to_string((n * 7 + 3) % packageCount);
        const std::string lib = "lib" + std::to_string(n) + ".so." + std::to_string(n % 3);
        out += "<package type=\"rpm\">\n  <name>" + name + "</name>\n  <arch>x86_64</arch>\n  <version epoch=\"" +
               std::to_string(n % 4 == 0 ? 1 : 0) + "\" ver=\"" + ver + "\" rel=\"1.el7\"/>\n"
               "  <checksum type=\"sha256\" pkgid=\"YES\">" + fakeSum(n) + "</checksum>\n"
               "  <summary>Package number " + std::to_string(n) + "</summary>\n"
               "  <description>A generated package for measuring the reading of primary lists.</description>\n"
               "  <packager>Builder</packager>\n  <url>http://example.com/" + name + "</url>\n"
               "  <time file=\"1700000000\" build=\"1690000000\"/>\n"
               "  <size package=\"" + std::to_string(10000 + n) + "\" installed=\"40000\" archive=\"41000\"/>\n"
               "  <location href=\"Packages/" + name + "-" + ver + "-1.el7.x86_64.rpm\"/>\n"
               "  <format>\n    <rpm:license>GPLv2</rpm:license>\n    <rpm:vendor>Builder</rpm:vendor>\n"
               "    <rpm:group>Unspecified</rpm:group>\n    <rpm:buildhost>build.example.com</rpm:buildhost>\n"
               "    <rpm:sourcerpm>" + name + "-" + ver + "-1.el7.src.rpm</rpm:sourcerpm>\n"
               "    <rpm:header-range start=\"4504\" end=\"9000\"/>\n    <rpm:provides>\n" +
               entry(name.c_str(), "EQ", ver) + entry(("config(" + name + ")").c_str(), "EQ", ver) +
               entry(lib.c_str(), nullptr, "") + entry((lib + "()(64bit)").c_str(), nullptr, "") +
               "    </rpm:provides>\n    <rpm:requires>\n" + entry(dep.c_str(), "GE", "1.0") +
               entry("libc.so.6()(64bit)", nullptr, "") + entry("/bin/sh", nullptr, "") +
               entry("rpmlib(CompressedFileNames)", "LE", "3.0.4") + "    </rpm:requires>\n";
        if (n % 10 == 0)
            out += "    <rpm:conflicts>\n" + entry(("old-" + name).c_str(), "LT", "1.0") + "    </rpm:conflicts>\n";
        if (n % 25 == 0)
            out += "    <rpm:obsoletes>\n" + entry(("legacy-" + name).c_str(), nullptr, "") +
                   "    </rpm:obsoletes>\n";
        out += "    <rpm:file>/usr/bin/" + name + "</rpm:file>\n  </format>\n</package>\n";
    }
    return out + "</metadata>\n";
}

// Writes DIR/repodata/{primary.xml.gz, filelists.xml.gz, repomd.xml}.
void writeRepository(const std::string& dir)
{
    const std::string data = dir + "/repodata";
    ::mkdir(dir.c_str(), 0755);
    ::mkdir(data.c_str(), 0755);
    writeGz(data + "/primary.xml.gz", primaryText());
    writeGz(data + "/filelists.xml.gz", "<?xml version=\"1.0\"?>\n<filelists packages=\"0\"/>\n");
    const std::string index =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<repomd>\n"
        "  <data type=\"primary\"><checksum type=\"sha256\">" + fileChecksum(data + "/primary.xml.gz", "sha256") +
        "</checksum><location href=\"repodata/primary.xml.gz\"/></data>\n"
        "  <data type=\"filelists\"><checksum type=\"sha256\">" + fileChecksum(data + "/filelists.xml.gz", "sha256") +
        "</checksum><location href=\"repodata/filelists.xml.gz\"/></data>\n</repomd>\n";
    FILE* file = std::fopen((data + "/repomd.xml").c_str(), "w");
    std::fputs(index.c_str(), file);
    std::fclose(file);
}

std::size_t readRepository(const std::string& dir, const std::string& target)
{
    Repository repository;
    SourceRepodata source(&repository, dir, "", "", target, running);
    source.ensureBrief();
    return repository.getPackages().size();
}

long peakKiB()
{
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_ReadPrimary(benchmark::State& state)
{
    test::TempDir dir;
    writeRepository(dir.file("repo"));
    Log::consoleLevel = -1;
    for (auto _ : state)
        benchmark::DoNotOptimize(readRepository(dir.file("repo"), dir.file("target")));
    state.counters["packages"] = packageCount;
}
BENCHMARK(BM_ReadPrimary)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    Log::consoleLevel = -1;
    if (argc == 3 && std::strcmp(argv[1], "--write-only") == 0) {
        writeRepository(argv[2]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--read-once") == 0) {
        test::TempDir target;
        const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        const std::size_t count = readRepository(argv[2], target.file("t"));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("repodata source: %zu packages in %.3f s; peak memory %ld MiB\n", count, seconds,
                    peakKiB() / 1024);
        return 0;
    }
    // Peak memory only means something in a process that did nothing else:
    // see --read-once. Generating the list here costs more than reading it.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
