// Which blocks of dpkg-query's output count as installed packages.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "sources/dpkg_records.h"

namespace {

// One block as dpkgBriefQuery() makes dpkg-query print it.
std::string block(const std::string& status, const std::string& name)
{
    return "s:" + status + "\nF:" + name + "_installed.deb\nN:" + name + "\nV:1.0-1\nA:amd64\nX:\n";
}

// The record that block leaves when it counts.
std::string record(const std::string& name)
{
    return "F:" + name + "_installed.deb\nN:" + name + "\nV:1.0-1\nA:amd64\nX:\n";
}

std::string recordsOf(std::string text)
{
    FILE* stream = ::fmemopen(text.empty() ? nullptr : &text[0], text.size(), "r");
    if (!stream)
        return "fmemopen failed";
    const std::string records = installedDpkgRecords(stream);
    ::fclose(stream);
    return records;
}

// Only the state "installed" counts: a package dpkg left unpacked, half-way
// or waiting for triggers is not configured, whoever left it so.
TEST(DpkgRecords, OnlyTheInstalledStateCounts)
{
    struct Case {
        const char* status;
        bool counted;
    } const cases[] = {
        {"install ok installed", true},
        {"install ok unpacked", false},
        {"install ok half-configured", false},
        {"install ok half-installed", false},
        {"install ok triggers-awaited", false},
        {"install ok triggers-pending", false},
        {"install reinstreq half-installed", false},
        {"install reinstreq installed", false},
        {"deinstall ok config-files", false},
        {"deinstall ok installed", false},
        {"purge ok not-installed", false},
        {"hold ok installed", false},
        {"unknown ok not-installed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(c.counted ? record("p") : std::string(), recordsOf(block(c.status, "p")));
        // Between two installed packages, the block neither leaks into nor swallows them.
        EXPECT_EQ(record("a") + (c.counted ? record("p") : std::string()) + record("z"),
                  recordsOf(block("install ok installed", "a") + block(c.status, "p") +
                            block("install ok installed", "z")));
    }
}

} // namespace
