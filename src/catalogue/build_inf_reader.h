#ifndef BRIM_CATALOGUE_BUILD_INF_READER_H
#define BRIM_CATALOGUE_BUILD_INF_READER_H

#include <string>

#include "catalogue/build_inf_file.h"
#include "common/tinybind.h"

// The pieces of the build descriptor reader, shared by its files. Each reader
// fills fields of the record being built and raises `error` (catalogue codes)
// or tinybind::err; the constructor frees what was made when one fails.
namespace buildinf {

// The attribute's value, empty when it is present but empty; an absent one
// fails with err_missing_attr, naming only the attribute.
std::string required(const tinybind::ChildElement& element, const char* name);
bool has(const tinybind::ChildElement& element, const char* name);
// The first child element of that name, or a handle without element.
tinybind::ChildElement first(const tinybind::ChildElement& parent, const char* name);

// Makes a package of `type` from a package element and appends it to `list`.
void addPackage(const tinybind::ChildElement& element, char type, cpkgs_t& list);
void freePackages(cpkgs_t& list);

void readComponents(BuildInfFile& inf, const tinybind::ChildElement& root);

void readInstTypes(BuildInfFile& inf, const tinybind::ChildElement& root);
void readGroups(BuildInfFile& inf, const tinybind::ChildElement& root);
void readDiskSpace(BuildInfFile& inf, const tinybind::ChildElement& root);
void readUpdates(BuildInfFile& inf, const tinybind::ChildElement& root);
void readThirdparty(BuildInfFile& inf, const tinybind::ChildElement& root);
void readNameLists(BuildInfFile& inf, const tinybind::ChildElement& root);
// Refuses (err_deb_pkg_name) a package of a .deb file, or in a Debian or Ubuntu
// build any listed package name, that is not a Debian package name: apt-get
// would read "-o..." as an option, even in a dry run.
void checkDebianNames(const BuildInfFile& inf);
// FreeBSD builds only; raised outside the block that names the file.
void readPorts(BuildInfFile& inf, const tinybind::ChildElement& root);

} // namespace buildinf

#endif
