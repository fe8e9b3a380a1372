#include "packages/pkg_package.h"

#include <cstdlib>
#include <memory>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/messages.h"
#include "system/program_output.h"

PkgPackage::PkgPackage(const std::string& name_, const std::string& versionText) : Package(name_, versionText) {}

PkgPackage::~PkgPackage() {}

void PkgPackage::setPortDir(const std::string& directory)
{
    if (!fileops::is_directory(directory))
        throw error(error::e_internal, error::r_none, error::s_unsure, error::su_need)
            << "PkgPackage: can't set directory " << directory << ": no such directory";
    portsdir = directory;
}

void PkgPackage::readInfo()
{
    const std::string path = ownFileName();
    if (path.empty())
        throw internalError("PkgPackage", 33);
    if (portsdir.empty())
        throw error(error::e_internal, error::r_none, error::s_unsure, error::su_need)
            << "Unable to create FreeBSD port package from " << path << ": portsdir undefined.";
    readMakeVariables(path);
    readMakefileTime(path);
}

void PkgPackage::readMakeVariables(const std::string& port)
{
    const std::string directory = portsdir + "/" + port;
    if (!fileops::is_directory(directory))
        throw error(errkind::repository) << formatMessage("err_get_port_version", directory);
    if (!fileops::is_file(directory + "/Makefile"))
        throw error(errkind::repository) << formatMessage("err_port_makefile", directory);

    // Run without a shell, in the port's directory: no port name can become
    // part of a command line.
    const char* makeCommand = std::getenv("MAKE_CMD");
    const std::vector<std::string> argv = {makeCommand ? makeCommand : "make",
                                           "-V", "PORTNAME", "-V", "PORTVERSION", "-V", "PORTREVISION",
                                           "-V", "PORTEPOCH", "-V", "OPTIONSFILE", "-V", "PKGNAME"};
    const std::vector<std::string> lines = getProgramOutputIn(directory, argv);
    if (lines.size() < 6)
        throw error(errkind::system) << formatMessage("err_pkg_readinfo", directory);

    setName(lines[0].c_str());
    port_options_file = lines[4];
    pkgname = lines[5];

    const std::string& epoch = lines[3];
    std::string versionText;
    if (!epoch.empty() && epoch != "0")
        versionText = epoch + ":";
    versionText += lines[1];
    if (!lines[2].empty())
        versionText += "-" + lines[2];
    // Parsed over a copy of the version made from the port's name, as parse
    // keeps what the new text leaves out; the version may be shared.
    std::unique_ptr<Version> updated(new Version(getVersion()));
    updated->parse(versionText.c_str());
    replaceVersion(updated.release());
}
