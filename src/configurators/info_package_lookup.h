#ifndef BRIM_CONFIGURATORS_INFO_PACKAGE_LOOKUP_H
#define BRIM_CONFIGURATORS_INFO_PACKAGE_LOOKUP_H

#include <string>
#include <vector>

class Package;

// A package of the version a package manager's "info" command reports for
// `name`: `command` is run, its lines go to `versionOf`. The result is an
// RPMPackage owned by the caller, of the update type ('u') and the file name
// "package_from_TOOL_info", or null when no version is reported or the command
// fails (both logged at level 2 and named after `tool`). Never throws an
// `error`.
Package* lookupByInfo(const std::string& name, const std::string& tool, const std::string& command,
                      std::string (*versionOf)(const std::vector<std::string>& lines));

#endif
