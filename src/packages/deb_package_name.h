#ifndef BRIM_PACKAGES_DEB_PACKAGE_NAME_H
#define BRIM_PACKAGES_DEB_PACKAGE_NAME_H

#include <string>

// Whether `name` is a Debian package name: at least two characters of
// lower-case letters, digits, '+', '-' and '.', the first a letter or digit,
// optionally followed by ':' and an architecture (lower-case letters, digits,
// '-'). A name that apt-get could read as an option ("-o...") or as a file
// path is not one.
bool isDebianPackageName(const std::string& name);

#endif
