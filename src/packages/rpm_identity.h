#ifndef BRIM_PACKAGES_RPM_IDENTITY_H
#define BRIM_PACKAGES_RPM_IDENTITY_H

#include <map>
#include <string>

// The identity of the package in the RPM file `path`, as the single-value tags
// of a package record: N name, E epoch, V version, L release, A architecture,
// f install time, B build time. A value the header lacks (a package file has
// no install time; many packages have no epoch) is an empty text, as the record
// reader takes it. `Package::createFromTags` makes the package of it.
//
// Failures as `RpmHeaderFile` (err_pkgread naming the file), or an
// inconsistent-input `error` when the header lacks name, version or release.
std::map<char, std::string> readRpmIdentity(const std::string& path);

#endif
