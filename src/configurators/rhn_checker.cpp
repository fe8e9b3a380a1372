#include "configurators/rhn_checker.h"

#include "common/error.h"
#include "common/fileops.h"
#include "common/log.h"

namespace {

const char* const systemIdRelative = "etc/sysconfig/rhn/systemid";

} // namespace

RHNChecker::RHNChecker() : RHNChecker(Opsys(), "/") {}

RHNChecker::RHNChecker(const Opsys& system, const std::string& root)
    : ready(false), vendor(system.vendor()), version(system.version())
{
    try {
        check(root);
    } catch (const error& e) {
        LogRecord(2) << "Error in check RedHat Network up2date configuration: " << e.getText() << std::endl;
        ready = false;
    }
}

std::string RHNChecker::systemIdPath(const std::string& root)
{
    if (!root.empty() && root[root.size() - 1] == '/')
        return root + systemIdRelative;
    return root + "/" + systemIdRelative;
}

void RHNChecker::check(const std::string& root)
{
    ready = false;
    if (vendor != "RedHat") {
        LogRecord(3) << "DEBUG: RHNChecker: os vendor not RedHat: " << vendor << std::endl;
        return;
    }
    // Logs name the file as up2date knows it, whatever root the check looks under.
    if (!fileops::exists(systemIdPath(root))) {
        LogRecord(2) << "Notice: seems up2date is not configured: absent /" << systemIdRelative << std::endl;
        return;
    }
    LogRecord(2) << "Notice: seems up2date is configured and ready to use." << std::endl;
    ready = true;
}

bool RHNChecker::isUp2dateSystem() const
{
    // Compared as a signed byte, so a byte above 0x7f counts as below '4'.
    return vendor == "RedHat" && version.size() > 2 && version.compare(0, 2, "el") == 0 &&
           static_cast<signed char>(version[2]) <= '4';
}
