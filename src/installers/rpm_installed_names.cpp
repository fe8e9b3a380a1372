#include "installers/rpm_installed_names.h"

#include "sources/program_stream.h"

namespace {

const std::string marker = "installed:";

} // namespace

std::set<std::string> rpmInstalledNames(const std::vector<std::string>& names)
{
    std::set<std::string> installed;
    if (names.empty())
        return installed;
    // rpm says "package NAME is not installed" for the others and exits non-zero.
    std::vector<std::string> argv{"rpm", "-q", "--queryformat", marker + "%{NAME}\\n", "--"};
    argv.insert(argv.end(), names.begin(), names.end());
    ProgramStream rpm(argv, ProgramStream::discardErrors);
    for (const std::string& line : readTrimmedLines(rpm.getFile()))
        if (line.compare(0, marker.size(), marker) == 0)
            installed.insert(line.substr(marker.size()));
    rpm.wait();
    return installed;
}
