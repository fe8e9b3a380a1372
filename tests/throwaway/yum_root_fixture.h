#ifndef BRIM_TESTS_THROWAWAY_YUM_ROOT_FIXTURE_H
#define BRIM_TESTS_THROWAWAY_YUM_ROOT_FIXTURE_H

#include <string>

#include "packages/shell_output.h"
#include "support/temp_dir.h"
#include "support/throwaway_root.h"

namespace test {

// A createrepo_c repository of toy rpms for a throwaway root where dnf plays
// yum: yum-priorities 1.1-1 with its priorities.conf, toy-web 1.0-1 and
// 1.1-2. Built once per test process.
class YumToyRepository {
public:
    static const YumToyRepository& get()
    {
        static YumToyRepository repository;
        return repository;
    }

    std::string path() const { return dir_.file("repo"); }
    // The package files, for installing one with rpm directly.
    std::string rpm(const std::string& file) const { return path() + "/" + file; }

private:
    YumToyRepository()
    {
        const std::string head = "Summary: t\nLicense: none\nBuildArch: noarch\n%description\nt\n";
        dir_.write("priorities.build",
                   "Name: yum-priorities\nVersion: 1.1\nRelease: 1\n" + head +
                       "%install\nmkdir -p %{buildroot}/etc/yum/pluginconf.d\n"
                       "printf '[main]\\nenabled = 1\\n' > %{buildroot}/etc/yum/pluginconf.d/priorities.conf\n"
                       "%files\n/etc/yum/pluginconf.d/priorities.conf\n");
        dir_.write("web10.build", "Name: toy-web\nVersion: 1.0\nRelease: 1\n" + head + "%files\n");
        dir_.write("web11.build", "Name: toy-web\nVersion: 1.1\nRelease: 2\n" + head + "%files\n");
        const std::string build = "rpmbuild -bb --quiet --define '_topdir " + dir_.file("top") + "' ";
        shellOutput("cd " + dir_.path() + " && { set -e; " + build + "priorities.build; " + build + "web10.build; " +
                    build + "web11.build; mkdir repo; cp top/RPMS/noarch/*.rpm repo/; createrepo_c -q repo; } 2>&1");
    }

    TempDir dir_;
};

// Where the toy repository shows inside the root.
const char* const yumSystemRepository = "/srv/yum-system";

// Makes `root` a system served by yum: /usr/bin/yum runs dnf for release 9,
// the toy repository is its one system repository, rpm keeps its database in
// /var/lib/rpm and "python" is python3. Returns the status of the set-up.
inline int prepareYumRoot(ThrowawayRoot& root)
{
    root.bind(YumToyRepository::get().path(), yumSystemRepository);
    return root
        .command(std::string("set -e; mkdir -p /etc/yum.repos.d /etc/rpm\n"
                             "printf '[system]\\nname=system\\nbaseurl=file://") +
                 yumSystemRepository +
                 "\\nenabled=1\\ngpgcheck=0\\n' > /etc/yum.repos.d/system.repo\n"
                 "printf '%%_dbpath /var/lib/rpm\\n' > /etc/rpm/macros.dbpath\n"
                 "printf '#!/bin/sh\\nexec dnf --releasever=9 \"$@\"\\n' > /usr/bin/yum\n"
                 "chmod 755 /usr/bin/yum\n"
                 "ln -sf python3 /usr/bin/python\n")
        .status;
}

} // namespace test

#endif
