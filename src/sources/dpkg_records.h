#ifndef BRIM_SOURCES_DPKG_RECORDS_H
#define BRIM_SOURCES_DPKG_RECORDS_H

#include <cstdio>
#include <string>
#include <vector>

// dpkg-query's arguments for one block per known package: a status line "s:"
// followed by a package record (F, N, V, A, X).
std::vector<std::string> dpkgBriefQuery();

// The package records of the blocks whose status is "install ok installed",
// read from `stream` to its end, status lines left out: a package that dpkg
// shows unpacked, half-configured, half-installed, triggers-awaited or
// triggers-pending is not installed.
std::string installedDpkgRecords(FILE* stream);

#endif
