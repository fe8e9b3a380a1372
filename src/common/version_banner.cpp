#include "common/version_banner.h"

namespace {

std::string& banner()
{
    static std::string text;
    return text;
}

} // namespace

void makeVersionBanner(const std::string& version, const std::string& date, int revision)
{
    banner() = "Quillmate " + version + " (built on " + date + " svn rev. " + std::to_string(revision) + ")";
}

const std::string& versionBanner()
{
    return banner();
}
