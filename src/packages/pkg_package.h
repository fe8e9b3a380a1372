#ifndef BRIM_PACKAGES_PKG_PACKAGE_H
#define BRIM_PACKAGES_PKG_PACKAGE_H

#include <map>
#include <string>

#include "packages/package.h"

// A FreeBSD port: a directory of the ports tree. Its `fileName` is the port's
// path below the ports directory ("category/port"). Name, version and build time
// come from the port itself: the variables that the system's make prints
// (MAKE_CMD, else "make") and the date of the Makefile's "$FreeBSD:" line.
//
// Made by the ports configurator with placeholder name and version; then
// setPortDir, setFileName, readInfo, setType('u'), and later writePortOptions.
class PkgPackage : public Package {
public:
    PkgPackage(const std::string& name, const std::string& versionText);
    ~PkgPackage() override;

    // A path that is not a directory raises `error` and changes nothing.
    void setPortDir(const std::string& directory);

    // Name, version, package name, options file and build time from the port.
    void readInfo() override;
    // `port` is the path below the ports directory (the file name).
    void readMakeVariables(const std::string& port);
    // A Makefile without a dated "$FreeBSD:" line leaves the build time alone.
    void readMakefileTime(const std::string& port);

    // Writes the options file (option name to "on" or "off") as make config
    // does. The file is replaced whole or not at all. Option names are limited
    // to letters, digits and '_', since they become make variable names.
    void writePortOptions(const std::map<std::string, std::string>& options);

    const std::string& getPortOptionsFile() const { return port_options_file; }
    // Name and version as the package tools know the port ("foo-1.2_1").
    const std::string& getPkgName() const { return pkgname; }
    const std::string& getPortsDir() const { return portsdir; }

private:
    std::string port_options_file;
    std::string pkgname;
    std::string portsdir;
};

#endif
