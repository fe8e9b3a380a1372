#include "packages/script_package.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/regexp.h"

namespace {

// Sub-matches: 2 name, 3 version, 4 build, 5 operating system, 6 arch.
const char* const fileNamePattern = "(.*)/(.*)_v(.*)_build(.*)_os_(.+_.+)_(.+).sh";

} // namespace

StdPackage::StdPackage(const std::string& name_, const std::string& versionText)
    : Package(name_, versionText)
{
}

StdPackage::~StdPackage() {}

void StdPackage::readInfo()
{
    const std::string path = ownFileName();
    LogRecord(1) << "readInfo " << path << std::endl;

    Regexp pattern(fileNamePattern, true);
    if (!pattern.matchSub(path)) {
        error e(errkind::broken_data);
        e << formatMessage("err_std_fn_not_match_re", path);
        throw e;
    }

    setName(pattern.getMatch(2).c_str());
    setArchText(pattern.getMatch(6).c_str());
    replaceVersion(new Version(pattern.getMatch(3) + "-" + pattern.getMatch(4)));
    addProvide(std::string(getName()) + " = " + getVersion().toString());
    readFileInfo();
}
