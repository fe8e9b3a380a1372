// The APT index of a Debian build: where the mirror fetches it from, and what a
// descriptor that names it wrongly does to the run.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "mirror_fixture.h"
#include "sources/build_mirror.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

// A Debian build "b/build.inf3" whose first component's first package is a
// .deb (or an .rpm when `rpmFirst`), with the APT attributes given.
std::string debianBuild(const test::MirrorTree& t, const std::string& arch, const std::string& aptAttrs,
                        bool rpmFirst = false)
{
    const std::string file = rpmFirst ? "core-1.0-1.x86_64.rpm" : "core_1.0-1_amd64.deb";
    const std::string sum = t.write("b/d/" + file, "core payload");
    return "<?xml version='1.0'?>\n<build os_name='Linux' os_vendor='Debian' os_version='12' os_arch='" + arch +
           "' environment='' build_dir='d' " + aptAttrs + "><product id='p'><release id='R'/></product>" +
           test::component("core", "<package name='core' file='" + file +
                                       "' version='1.0' release='1' arch='amd64' md5='" + sum +
                                       "' buildtime='1' size='12'/>") +
           "</build>\n";
}

struct Mirrored {
    std::string failure;
    std::string log;
    std::map<std::string, std::string> files;
};

Mirrored mirrorBuild(test::MirrorTree& t)
{
    Mirrored out;
    test::LogCapture log(0);
    out.failure = test::failureOf([&] {
        BuildMirror mirror(t.fetcher(), "b/build.inf3");
        mirror.mirrorPackages();
    });
    out.log = log.text();
    out.files = test::MirrorTree::files(t.mirror());
    return out;
}

// The index lies where the attributes point, from the catalogue's root rather
// than the descriptor's directory; only the architecture "x86_64" itself
// reads the amd64 index.
TEST(MirrorApt, TheIndexIsFetchedWhereTheBuildPointsIt)
{
    struct Case {
        const char* what;
        std::string arch;
        std::string attrs;
        std::string index;
    };
    const std::vector<Case> cases = {
        {"x86_64", "x86_64", "apt_source='repo stable main'", "repo/dists/stable/main/binary-amd64/Packages.gz"},
        {"amd64 is not x86_64", "amd64", "apt_source='repo stable main'",
         "repo/dists/stable/main/binary-i386/Packages.gz"},
        {"i386", "i386", "apt_source='repo stable main'", "repo/dists/stable/main/binary-i386/Packages.gz"},
        {"case matters", "X86_64", "apt_source='repo stable main'", "repo/dists/stable/main/binary-i386/Packages.gz"},
        {"quoted and spaced words", "x86_64", "apt_source='  \"deb/pool\"   bookworm\tnon-free '",
         "deb/pool/dists/bookworm/non-free/binary-amd64/Packages.gz"},
        {"no apt_source: the vendor's repository", "x86_64", "apt_repository='stable' apt_source=''",
         "debian/stable/Packages.gz"},
        {"neither attribute", "x86_64", "", "debian//Packages.gz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::MirrorTree t;
        t.write("b/build.inf3", debianBuild(t, c.arch, c.attrs));
        t.write(c.index, "index of " + std::string(c.what));
        const Mirrored result = mirrorBuild(t);
        EXPECT_EQ(result.failure, "no failure");
        EXPECT_EQ(t.server.requests("/" + c.index), 1);
        const std::map<std::string, std::string> expected = {
            {"b/build.inf3", test::MirrorTree::files(t.tree())["b/build.inf3"]},
            {"b/d/core_1.0-1_amd64.deb", "core payload"},
            // A path with an empty segment lands as the file system reads it.
            {c.index == "debian//Packages.gz" ? "debian/Packages.gz" : c.index, "index of " + std::string(c.what)},
        };
        EXPECT_EQ(result.files, expected);
    }
}

TEST(MirrorApt, AReferenceOfTheWrongLengthIsOnlyWarnedAbout)
{
    Messages::init();
    for (const char* source : {"repo stable", "repo stable main contrib", "'repo stable main'"}) {
        SCOPED_TRACE(source);
        test::MirrorTree t;
        t.write("b/build.inf3", debianBuild(t, "x86_64", std::string("apt_source=\"") + source + "\""));
        t.write("repo/dists/stable/main/binary-amd64/Packages.gz", "index");
        const Mirrored result = mirrorBuild(t);
        EXPECT_EQ(result.failure, "no failure");
        EXPECT_NE(result.log.find("\n" + Messages::getMessage("err_apt_reference") + "\n"), std::string::npos)
            << result.log;
        // The rest of the build is mirrored all the same.
        EXPECT_EQ(result.files.count("b/d/core_1.0-1_amd64.deb"), 1u);
        EXPECT_EQ(result.files.size(), 2u);
        EXPECT_EQ(t.server.requests("/repo/dists/stable/main/binary-amd64/Packages.gz"), 0);
    }
}

TEST(MirrorApt, AReferenceThatCannotBeSplitEndsTheRun)
{
    test::MirrorTree t;
    Messages::init();
    t.write("b/build.inf3", debianBuild(t, "x86_64", "apt_source=\"repo 'stable'main\""));
    const Mirrored result = mirrorBuild(t);
    EXPECT_EQ(result.failure, formatMessage("err_spsepval", "repo 'stable'main") + "\n");
    EXPECT_EQ(result.files.count("b/d/core_1.0-1_amd64.deb"), 0u);
}

// Only a .deb as the first package makes the build an APT one.
TEST(MirrorApt, AnRpmBuildFetchesNoIndex)
{
    test::MirrorTree t;
    t.write("b/build.inf3", debianBuild(t, "x86_64", "apt_source='repo stable main'", true));
    t.write("repo/dists/stable/main/binary-amd64/Packages.gz", "index");
    const Mirrored result = mirrorBuild(t);
    EXPECT_EQ(result.failure, "no failure");
    EXPECT_EQ(t.server.requests("/repo/dists/stable/main/binary-amd64/Packages.gz"), 0);
    EXPECT_EQ(result.files.count("b/d/core-1.0-1.x86_64.rpm"), 1u);
}

} // namespace
