#ifndef BRIM_TESTS_SOURCES_RPM_FIXTURE_H
#define BRIM_TESTS_SOURCES_RPM_FIXTURE_H

#include <string>

#include "packages/shell_output.h"
#include "support/temp_dir.h"

namespace test {

// A private rpm database (under its own HOME) holding, recorded without their
// files: alpha 2:1.0-1 noarch with dependencies, a regular file, a link and a
// directory; beta 0.9-3 noarch without epoch; twin 1.0-1 for the build
// machine's arch and for i686. Built once per test process.
class RpmFixture {
public:
    static const RpmFixture& get()
    {
        static RpmFixture fixture;
        return fixture;
    }

    std::string home() const { return dir_.file("home"); }
    // The package files rpmbuild wrote, one folder per arch.
    std::string builtPackages() const { return dir_.file("top") + "/RPMS"; }

private:
    RpmFixture()
    {
        const std::string top = dir_.file("top");
        dir_.write("alpha.build",
                   "Name: alpha\nVersion: 1.0\nRelease: 1\nEpoch: 2\nSummary: t\nLicense: none\n"
                   "BuildArch: noarch\nRequires: beta >= 0.5\nProvides: alpha-cap = 1.0\n"
                   "Conflicts: gamma < 1\nObsoletes: oldalpha < 1.0\n%description\nt\n"
                   "%install\nmkdir -p %{buildroot}/opt/brimtest\n"
                   "echo hello > %{buildroot}/opt/brimtest/alpha.txt\n"
                   "ln -s alpha.txt %{buildroot}/opt/brimtest/alpha-link\n"
                   "%files\n%dir /opt/brimtest\n/opt/brimtest/alpha.txt\n/opt/brimtest/alpha-link\n");
        dir_.write("beta.build", "Name: beta\nVersion: 0.9\nRelease: 3\nSummary: t\nLicense: none\n"
                                "BuildArch: noarch\n%description\nt\n%files\n");
        dir_.write("twin.build", "Name: twin\nVersion: 1.0\nRelease: 1\nSummary: t\nLicense: none\n"
                                "%description\nt\n%files\n");
        // One build after the other: side by side they race to create the top directory.
        const std::string build = "rpmbuild -bb --quiet --define '_topdir " + top + "' ";
        shellOutput("cd " + dir_.path() + " && { set -e; " + build + "alpha.build; " + build + "beta.build; " +
                    build + "twin.build; " + build + "--target i686 twin.build; } 2>&1");
        shellOutput("mkdir -p " + home() + " && HOME=" + home() + " rpm -i --justdb --nodeps " + top +
                    "/RPMS/*/*.rpm 2>&1");
    }

    TempDir dir_;
};

} // namespace test

#endif
