#ifndef BRIM_TESTS_SOURCES_STD_VERSION_TEST_H
#define BRIM_TESTS_SOURCES_STD_VERSION_TEST_H

#include <string>

#include "sources/source_sys_std.h"
#include "support/temp_dir.h"

namespace test {

// Points the standard products' version files into a temporary directory
// (neither file exists until written) and puts the locations back after.
class StdVersionFiles {
public:
    StdVersionFiles() : saved_(SourceSysStd::versionFiles())
    {
        SourceSysStd::versionFiles().orvane = dir_.file("hqt-version");
        SourceSysStd::versionFiles().lumbrel = dir_.file("lumbrel-version");
    }
    ~StdVersionFiles() { SourceSysStd::versionFiles() = saved_; }

    std::string orvane() const { return SourceSysStd::versionFiles().orvane; }
    std::string lumbrel() const { return SourceSysStd::versionFiles().lumbrel; }
    void writeOrvane(const std::string& content) const { dir_.write("hqt-version", content); }
    void writeLumbrel(const std::string& content) const { dir_.write("lumbrel-version", content); }
    const TempDir& dir() const { return dir_; }

private:
    SourceSysStd::VersionFiles saved_;
    TempDir dir_;
};

} // namespace test

#endif
