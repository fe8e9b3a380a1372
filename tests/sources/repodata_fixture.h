#ifndef BRIM_TESTS_SOURCES_REPODATA_FIXTURE_H
#define BRIM_TESTS_SOURCES_REPODATA_FIXTURE_H

#include <string>

#include <boost/filesystem.hpp>

#include "packages/shell_output.h"
#include "support/temp_dir.h"

namespace test {

// The sha256 of a file, as an independent tool computes it.
inline std::string sha256Of(const std::string& path)
{
    return shellOutput("sha256sum " + path + " | cut -d' ' -f1").substr(0, 64);
}

// A repodata repository indexed by createrepo_c (gzip-compressed metadata) over
// rpmbuild-made toy packages: alpha 2:1.0-1 noarch (requires beta >= 0.5,
// provides alpha-cap = 1.0, conflicts gamma < 1, obsoletes oldalpha < 1.0;
// files: the directory /opt/brimtest, alpha.txt, a link) and beta 0.9-3 noarch.
// Built once per test process; tests copy it before changing anything.
class RepodataTree {
public:
    static const RepodataTree& get()
    {
        static RepodataTree tree;
        return tree;
    }

    std::string root() const { return dir_.file("repo"); }

    // A copy of the repository under `target`, which must not exist yet.
    void copyTo(const std::string& target) const { shellOutput("cp -r " + root() + " " + target); }

private:
    RepodataTree()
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
        const std::string build = "rpmbuild -bb --quiet --define '_topdir " + top + "' ";
        shellOutput("cd " + dir_.path() + " && { set -e; " + build + "alpha.build; " + build +
                    "beta.build; mkdir repo; cp " + top + "/RPMS/noarch/*.rpm repo/; "
                    "createrepo_c --quiet --no-database --general-compress-type=gz --simple-md-filenames repo; } 2>&1");
    }

    TempDir dir_;
};

} // namespace test

#endif
