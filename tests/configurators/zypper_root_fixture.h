#ifndef BRIM_TESTS_CONFIGURATORS_ZYPPER_ROOT_FIXTURE_H
#define BRIM_TESTS_CONFIGURATORS_ZYPPER_ROOT_FIXTURE_H

#include <string>

#include <gtest/gtest.h>

#include <boost/shared_ptr.hpp>

#include "packages/shell_output.h"
#include "sources/source_manager.h"
#include "sources/source_manager_fixture.h"
#include "support/required_programs.h"
#include "support/required_programs.h"
#include "support/temp_dir.h"
#include "support/throwaway_root.h"

namespace test {

// Toy rpms in createrepo_c repositories, laid out as an update server's build
// directories under toysInside ("/srv/zypper-toys"):
//   r1/dist:       zt-app (requires zt-lib), zt-lib, zt-rival (conflicts with
//                  zt-lib), zt-needy (requires what nobody provides),
//                  zt-failpre (its %pre fails), zt-slow (its %pre notes its
//                  start in /var/tmp/zt-slow-started, sleeps slowPreSeconds,
//                  then touches /var/tmp/zt-slow-done), zt-late (requires
//                  zt-slow, so that it comes after it);
//   r1/thirdparty: zt-extra;
//   r2/dist:       no package.
// Built once per test process.
class ZypperToys {
public:
    static const int slowPreSeconds = 3;

    static const ZypperToys& get()
    {
        static ZypperToys toys;
        return toys;
    }

    std::string tree() const { return dir_.file("tree"); }
    std::string shellPackage() const { return dir_.file("shell.rpm"); }

private:
    ZypperToys()
    {
        const std::string head = "Version: 1.0\nRelease: 1\nSummary: t\nLicense: none\nBuildArch: noarch\n";
        const struct {
            const char* name;
            std::string extra;
            const char* into;
        } toys[] = {
            {"zt-shell", "Provides: /bin/sh\n", ""},
            {"zt-lib", "", "r1/dist"},
            {"zt-app", "Requires: zt-lib\n", "r1/dist"},
            {"zt-rival", "Conflicts: zt-lib\n", "r1/dist"},
            {"zt-needy", "Requires: zt-nowhere\n", "r1/dist"},
            {"zt-failpre", "%pre\necho the pre step of zt-failpre refuses\nexit 1\n", "r1/dist"},
            {"zt-slow",
             "%pre\ntouch /var/tmp/zt-slow-started\nsleep " + std::to_string(slowPreSeconds) +
                 "\ntouch /var/tmp/zt-slow-done\n",
             "r1/dist"},
            {"zt-late", "Requires: zt-slow\n", "r1/dist"},
            {"zt-extra", "", "r1/thirdparty"},
        };
        std::string script = "set -e; cd " + dir_.path() + "; mkdir -p tree/r1/dist tree/r1/thirdparty tree/r2/dist; ";
        for (const auto& toy : toys) {
            // rpmbuild wants the scriptlets after %description.
            const std::string spec = std::string(toy.name) + ".spec";
            const bool scriptlet = toy.extra.compare(0, 4, "%pre") == 0;
            dir_.write(spec, "Name: " + std::string(toy.name) + "\n" + head + (scriptlet ? "" : toy.extra) +
                                 "%description\nt\n" + (scriptlet ? toy.extra : "") + "%files\n");
            script += "rpmbuild -bb --quiet --define '_topdir " + dir_.file("top") + "' " + spec + "; ";
            const std::string built = "top/RPMS/noarch/" + std::string(toy.name) + "-1.0-1.noarch.rpm";
            script += std::string(toy.into).empty() ? "cp " + built + " shell.rpm; "
                                                    : "cp " + built + " tree/" + toy.into + "/; ";
        }
        for (const char* repo : {"r1/dist", "r1/thirdparty", "r2/dist"})
            script += std::string("createrepo_c --quiet --no-database tree/") + repo + "; ";
        shellOutput("{ " + script + "} 2>&1");
    }

    TempDir dir_;
};

// A throwaway root in which zypper works (Debian's zypper needs three
// preparations there: an empty /etc/zypp/systemCheck, rpm's database where
// zypper looks, and a package providing /bin/sh for scriptlets), with the toy
// repositories shown at toysInside and a zypper on PATH that notes each call
// in /var/tmp/zypper-calls before it becomes the real one.
class ZypperRoot {
public:
    static constexpr const char* toysInside = "/srv/zypper-toys";

    ZypperRoot()
    {
        root.bind(ZypperToys::get().tree(), toysInside);
        root.bind(ZypperToys::get().shellPackage().substr(0, ZypperToys::get().shellPackage().rfind('/')),
                  "/srv/zypper-shell");
    }

    // Empty when ready, else why not (the caller skips); throws when a program
    // that scripts/install-deps installs is missing.
    std::string prepare()
    {
        if (!ThrowawayRoot::unavailableReason().empty())
            return ThrowawayRoot::unavailableReason();
        const std::string missing = missingPrograms({"zypper", "createrepo_c"});
        if (!missing.empty())
            throw std::runtime_error(missingProgramsFailure(missing));
        const ThrowawayRoot::Result r = root.command(
            "set -e; mkdir -p /etc/zypp /etc/rpm /var/lib/rpm /usr/local/bin; : > /etc/zypp/systemCheck; "
            "echo '%_dbpath /var/lib/rpm' > /etc/rpm/macros.dbpath; rpm --initdb; "
            "rpm -i --nodeps /srv/zypper-shell/shell.rpm; "
            "printf '#!/bin/sh\\necho \"$*\" >> /var/tmp/zypper-calls\\nexec /usr/bin/zypper \"$@\"\\n' "
            "> /usr/local/bin/zypper; chmod 755 /usr/local/bin/zypper");
        if (r.status != 0)
            throw std::runtime_error("preparing zypper in the root failed: " + r.output);
        return std::string();
    }

    ThrowawayRoot root;
};

} // namespace test

#endif
