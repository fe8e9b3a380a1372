#ifndef BRIM_PACKAGES_OPTION_LIKE_NAME_H
#define BRIM_PACKAGES_OPTION_LIKE_NAME_H

#include <string>

// Whether a package tool would read `name` as an option rather than as a
// package: it begins with '-'.
bool isOptionLikeName(const std::string& name);

// Checks a package name (or port origin) the catalogue gives before any
// package tool gets it: raises an `error` of kind broken_data
// (err_pkg_name_option, naming it) when it is option-like; otherwise does
// nothing. A "-NAME" that a back end makes itself (zypper's removal) is not
// checked here, only the catalogue's NAME.
void refuseOptionLikeName(const std::string& name);

#endif
