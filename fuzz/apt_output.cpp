// What the program reads of APT's output, each as it reads it from the pipe
// (chunks of at most 4095 bytes, as fgets gives them): apt-get's dry run
// (--just-print), "apt-cache policy NAME" for the candidate version, and
// "apt-cache policy" for the release check of Debian and of Ubuntu.
#include <cstdio>
#include <string>
#include <vector>

#include "common/path_text.h"
#include "configurators/apt_package_lookup.h"
#include "configurators/apt_release_check.h"
#include "fuzz/fuzz_input.h"
#include "installers/apt_dry_run_line.h"

namespace {

std::vector<std::string> chunks(const std::string& input)
{
    fuzz::MemoryStream output(input);
    std::vector<std::string> read;
    char buffer[4096];
    while (output.stream && std::fgets(buffer, sizeof buffer, output.stream))
        read.push_back(buffer);
    return read;
}

// The release check joins the chunks of a line before it scans it.
void scanPolicy(const std::vector<std::string>& read, const std::string& vendor, const std::string& version)
{
    const std::string prefix = aptReleasePrefix(vendor, version);
    AptReleaseScan scan;
    std::string line;
    for (const std::string& chunk : read) {
        line += chunk;
        if (line.empty() || line.back() != '\n')
            continue;
        scanPolicyLine(line, prefix, scan);
        line.clear();
    }
    if (!line.empty())
        scanPolicyLine(line, prefix, scan);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    const std::vector<std::string> read = chunks(fuzz::text(data, size));

    std::vector<std::string> trimmed;
    for (const std::string& chunk : read) {
        trimmed.push_back(trim(chunk));
        AptDryRunLine action;
        readAptDryRunLine(trimmed.back(), action);
    }
    policyCandidate(trimmed);
    scanPolicy(read, "Debian", "12.5");
    scanPolicy(read, "Ubuntu", "22.04");
    return 0;
}
