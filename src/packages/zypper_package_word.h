#ifndef BRIM_PACKAGES_ZYPPER_PACKAGE_WORD_H
#define BRIM_PACKAGES_ZYPPER_PACKAGE_WORD_H

#include <string>

// Whether zypper's install, remove or info line would read the catalogue's
// `name` as something other than the package of that name, even after "--":
// a first '-' or '!' asks for a removal, a first '~' or '+' for the install
// of the name after it; a name ending in ".rpm" or holding '/' is taken as an
// rpm file's path or URL, or as a file some package provides. Pure; never
// fails.
bool zypperMisreadsName(const std::string& name);

// Raises an `error` of kind broken_data (err_pkg_name_option, naming it) when
// zypper would misread `name`; otherwise does nothing. The "-NAME" the back
// end makes of a removal is not checked here, only the catalogue's NAME.
void refuseZypperMisreadName(const std::string& name);

#endif
