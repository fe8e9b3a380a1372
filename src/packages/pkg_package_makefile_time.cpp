#include <cstdio>
#include <ctime>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "packages/pkg_package.h"

void PkgPackage::readMakefileTime(const std::string& port)
{
    const std::string path = portsdir + "/" + port + "/Makefile";
    FILE* makefile = std::fopen(path.c_str(), "r");
    if (!makefile)
        throw error(errkind::system) << formatMessage("err_open_port_makefile", path);

    // "# $FreeBSD: ports/www/foo/Makefile,v 1.10 2012/03/04 05:06:07 user Exp $"
    struct tm when = {};
    bool found = false;
    char line[4096];
    while (!found && std::fgets(line, sizeof line, makefile)) {
        found = std::sscanf(line, "%*s $FreeBSD: %*s %*s %d/%d/%d %d:%d:%d %*s Exp $", &when.tm_year, &when.tm_mon,
                            &when.tm_mday, &when.tm_hour, &when.tm_min, &when.tm_sec) == 6;
    }
    std::fclose(makefile);

    if (!found) {
        LogRecord(1) << Messages::getMessage("err_port_mtime") << path << std::endl;
        return;
    }
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    when.tm_isdst = -1;
    buildTime = static_cast<std::uint64_t>(std::mktime(&when));
}
