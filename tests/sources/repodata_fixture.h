#ifndef BRIM_TESTS_SOURCES_REPODATA_FIXTURE_H
#define BRIM_TESTS_SOURCES_REPODATA_FIXTURE_H

#include <sstream>
#include <string>

#include <boost/filesystem.hpp>

#include "packages/package.h"
#include "packages/shell_output.h"
#include "resolver/repository.h"
#include "sources/rpm_fixture.h"
#include "support/temp_dir.h"

namespace test {

// The sha256 of a file, as an independent tool computes it.
inline std::string sha256Of(const std::string& path)
{
    return shellOutput("sha256sum " + path + " | cut -d' ' -f1").substr(0, 64);
}

// "name-version.arch" of every package, in the repository's order.
inline std::string listedPackages(const Repository& repository)
{
    std::string text;
    for (const Package* package : repository.getPackages()) {
        std::ostringstream one;
        one << *package;
        text += (text.empty() ? "" : " ") + one.str();
    }
    return text;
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
    // The noarch packages of the rpm fixture, indexed.
    RepodataTree()
    {
        shellOutput("cd " + dir_.path() + " && { set -e; mkdir repo; cp " + RpmFixture::get().builtPackages() +
                    "/noarch/*.rpm repo/; "
                    "createrepo_c --quiet --no-database --general-compress-type=gz --simple-md-filenames repo; } 2>&1");
    }

    TempDir dir_;
};

} // namespace test

#endif
