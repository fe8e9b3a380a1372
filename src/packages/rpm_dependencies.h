#ifndef BRIM_PACKAGES_RPM_DEPENDENCIES_H
#define BRIM_PACKAGES_RPM_DEPENDENCIES_H

#include <cstdint>
#include <string>

#include <rpm/header.h>

class Package;

// The text of one dependency entry: the bare name when the version is empty,
// else "name op version" with op made of '<', '>' and '=' in that order for the
// LESS, GREATER and EQUAL bits (other bits are ignored). No length limit.
std::string rpmDependencyText(const std::string& name, std::uint32_t flags, const std::string& version);

// One of the package's text adders: addRequire, addProvide, addConflict,
// addObsolete.
typedef void (Package::*DependencyAdder)(const std::string&);

// Hands every entry of one dependency list of the header to `adder`.
void readDependencies(Header header, rpmTagVal nameTag, rpmTagVal versionTag, rpmTagVal flagsTag, Package& package,
                      DependencyAdder adder);

#endif
