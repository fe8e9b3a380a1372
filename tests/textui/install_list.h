#ifndef BRIM_TESTS_TEXTUI_INSTALL_LIST_H
#define BRIM_TESTS_TEXTUI_INSTALL_LIST_H

#include <memory>
#include <string>
#include <vector>

#include "catalogue/release_fixture.h"
#include "packages/package.h"
#include "resolver/fixture_source.h"

namespace test {

// An install list whose packages the list owns; the system has "old" 1.0 and
// "gone" 1.0 installed.
struct InstallList {
    InstallList()
    {
        installed.install("old", "1.0");
        installed.install("gone", "1.0");
    }
    Package* add(const std::string& name, const std::string& version, Package::type_t type = 'b')
    {
        owned.emplace_back(makePackage(name, version, "x86_64", type));
        list.push_back(owned.back().get());
        return list.back();
    }

    InstalledPackages installed;
    std::vector<std::unique_ptr<Package> > owned;
    cpkgs_t list;
};

} // namespace test

#endif
