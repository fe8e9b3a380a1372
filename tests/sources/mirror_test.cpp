#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "common/error.h"
#include "common/messages.h"
#include "mirror_fixture.h"
#include "sources/build_mirror.h"
#include "sources/mirror.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

const Mirror::mirror_list_t c5Only = {{"R", "build.inf3"}};

// Loads the tree's catalogue through `fetcher`, walks it with a mirror of
// `list` and runs it: the whole mirroring run short of its options.
void mirrorRun(test::MirrorTree& t, const Mirror::mirror_list_t& list)
{
    FileFetcher fetcher = t.fetcher();
    test::LoadedCatalogue catalogue(new BuildManager(fetcher, "", test::centos5()));
    catalogue.get_deleter().loaded = catalogue->_releases;
    Mirror mirror(fetcher, list);
    catalogue->accept(mirror);
    mirror.run();
}

// The tree without the CentOS 6 build, which nobody asked for.
std::map<std::string, std::string> expectedMirror(const test::MirrorTree& t)
{
    std::map<std::string, std::string> files = test::MirrorTree::files(t.tree());
    for (auto it = files.begin(); it != files.end();)
        it = it->first.compare(0, 9, "panel/c6/") == 0 ? files.erase(it) : std::next(it);
    return files;
}

int packageRequests(const test::MirrorTree& t)
{
    int count = 0;
    for (const auto& file : test::MirrorTree::files(t.tree()))
        if (file.first.size() > 4 && file.first.compare(file.first.size() - 4, 4, ".rpm") == 0)
            count += t.server.requests("/" + file.first);
    return count;
}

TEST(MirrorRun, TheMirrorHoldsWhatTheChosenBuildsNeedAsTheSourceHasIt)
{
    test::MirrorTree t;
    test::writeCatalogue(t);
    test::writeBuilds(t);
    test::LogCapture log(3);
    mirrorRun(t, c5Only);

    // Catalogue, descriptors with the nested includes, patches, packages (the
    // empty one too), headers, repodata and the add-on's build; not the CentOS 6 build.
    EXPECT_EQ(test::MirrorTree::files(t.mirror()), expectedMirror(t));
    EXPECT_NE(log.text().find("DEBUG: build build for Linux CentOS 5 x86_64 (ext/a5/build.inf3) added"),
              std::string::npos)
        << log.text();

    // A web server serving the mirror must be able to read it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(t.mirror())) {
        struct stat info;
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, entry.is_directory() ? 0755u : 0644u) << entry.path();
    }
}

TEST(MirrorRun, ASecondRunFetchesNoPackageAgain)
{
    test::MirrorTree t;
    test::writeCatalogue(t);
    test::writeBuilds(t);
    test::LogCapture log(3);
    mirrorRun(t, c5Only);
    const int packagesFirst = packageRequests(t);
    const int descriptorFirst = t.server.requests("/panel/c5/build.inf3");
    const int headersFirst = t.server.requests("/panel/c5/dist/dist.hdr");
    EXPECT_EQ(packagesFirst, 7);

    mirrorRun(t, c5Only);
    EXPECT_EQ(packageRequests(t), packagesFirst);
    // What has no sum is fetched again.
    EXPECT_EQ(t.server.requests("/panel/c5/build.inf3"), descriptorFirst + 1);
    EXPECT_EQ(t.server.requests("/panel/c5/dist/dist.hdr"), headersFirst + 1);
    EXPECT_EQ(test::MirrorTree::files(t.mirror()), expectedMirror(t));
}

TEST(MirrorRun, AChangedPackageIsFetchedAgain)
{
    test::MirrorTree t;
    test::writeCatalogue(t);
    test::writeBuilds(t);
    test::LogCapture log(3);
    mirrorRun(t, c5Only);
    std::ofstream(t.mirror() + "/panel/c5/dist/base-1.0-1.x86_64.rpm") << "stale";
    const int before = t.server.requests("/panel/c5/dist/base-1.0-1.x86_64.rpm");
    mirrorRun(t, c5Only);
    EXPECT_EQ(t.server.requests("/panel/c5/dist/base-1.0-1.x86_64.rpm"), before + 1);
    EXPECT_EQ(test::TempDir::readFile(t.mirror() + "/panel/c5/dist/base-1.0-1.x86_64.rpm"), "base payload");
}

TEST(MirrorRun, UnknownBuildsAndReleasesStopBeforeAnyBuildIsFetched)
{
    struct Case {
        const char* name;
        Mirror::mirror_list_t list;
        bool withAddon;
        const char* message;
        const char* logLine;
    };
    const Case cases[] = {
        {"unknown build", {{"R", "nosuch.inf3"}}, true, "err_build_notfound",
         "Unable to find build nosuch.inf3 in release R"},
        {"same pair twice", {{"R", "build.inf3"}, {"R", "build.inf3"}}, true, "err_build_notfound",
         "Unable to find build build.inf3 in release R"},
        {"unknown release", {{"Z", "build.inf3"}, {"A", "x"}, {"Z", "y"}}, true, "err_rel_notfound",
         "Unable to find release with ID(s) 'A' 'Z'"},
        {"unknown release, no add-ons", {{"R", "build.inf3"}, {"Z", "build.inf3"}}, false, "err_rel_notfound",
         "Unable to find release with ID(s) 'Z'"},
    };
    for (const Case& c : cases) {
        test::MirrorTree t;
        test::writeCatalogue(t, c.withAddon);
        test::writeBuilds(t);
        test::LogCapture log(0);
        error e;
        EXPECT_EQ(test::failureOf([&] { mirrorRun(t, c.list); }, &e), Messages::getMessage(c.message) + "\n")
            << c.name;
        EXPECT_EQ(e.getClass(), error::e_user) << c.name;
        EXPECT_NE(log.text().find(c.logLine), std::string::npos) << c.name << ": " << log.text();
        EXPECT_FALSE(std::filesystem::exists(t.mirror() + "/panel/c5")) << c.name;
    }
}

TEST(MirrorRun, AnEmptyListMirrorsOnlyTheCatalogue)
{
    test::MirrorTree t;
    test::writeCatalogue(t);
    test::writeBuilds(t);
    test::LogCapture log(3);
    mirrorRun(t, {});
    std::map<std::string, std::string> files = test::MirrorTree::files(t.mirror());
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(files.count("panel/product.inf3"), 1u);
}

// One build descriptor "b/build.inf3" mirrored on its own.
class BuildMirrorTest : public ::testing::Test {
protected:
    std::string mirrorBuild()
    {
        return test::failureOf([&] {
            BuildMirror mirror(t.fetcher(), "b/build.inf3");
            mirror.mirrorPackages();
        });
    }
    bool mirrored(const std::string& relative) const
    {
        return std::filesystem::exists(t.mirror() + "/" + relative);
    }
    // No download is left half done.
    void expectNoTmp() const
    {
        for (const auto& file : test::MirrorTree::files(t.mirror()))
            EXPECT_EQ(file.first.find(".tmp"), std::string::npos) << file.first;
    }

    test::MirrorTree t;
    test::LogCapture log{3};
};

TEST_F(BuildMirrorTest, IncludeCyclesAndTooDeepChainsAreRefusedByName)
{
    // b/build.inf3 -> b/i/one.inf3 -> b/i/two.inf3 -> b/i/one.inf3
    t.write("b/build.inf3", test::buildDescriptor("build_dir='d'", "<include config='i/one.inf3'/>"));
    t.write("b/i/one.inf3", test::buildDescriptor("build_dir='d'", "<include config='./two.inf3'/>"));
    t.write("b/i/two.inf3", test::buildDescriptor("build_dir='d'", "<include config='one.inf3'/>"));
    EXPECT_EQ(mirrorBuild(), formatMessage("err_mirror_include_cycle", "b/i/two.inf3", "b/i/one.inf3") + "\n");

    // A descriptor that includes itself.
    t.write("b/build.inf3", test::buildDescriptor("build_dir='d'", "<include config='build.inf3'/>"));
    EXPECT_EQ(mirrorBuild(), formatMessage("err_mirror_include_cycle", "b/build.inf3", "b/build.inf3") + "\n");

    // A chain of distinct descriptors, one level too deep.
    const int depth = BuildMirror::maxIncludeDepth + 1;
    t.write("b/build.inf3", test::buildDescriptor("build_dir='d'", "<include config='n/1.inf3'/>"));
    std::string dir = "b/n";
    for (int i = 1; i <= depth; ++i) {
        t.write(dir + "/" + std::to_string(i) + ".inf3",
                test::buildDescriptor("build_dir='d'", "<include config='n/" + std::to_string(i + 1) + ".inf3'/>"));
        dir += "/n";
    }
    const std::string text = mirrorBuild();
    EXPECT_NE(text.find(" more than 16 levels deep"), std::string::npos) << text;
    EXPECT_NE(text.find("/17.inf3 is not followed"), std::string::npos) << text;
    EXPECT_TRUE(mirrored("b/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/16.inf3"));
}

TEST_F(BuildMirrorTest, ADescriptorIncludedTwiceIsMirroredOnce)
{
    t.write("b/build.inf3", test::buildDescriptor("build_dir='d'", "<include config='i/x.inf3'/>"
                                                                   "<include config='i/./x.inf3'/>"));
    t.write("b/i/x.inf3", test::buildDescriptor("build_dir='d'", test::component("x", t.package("b/i/d", "x", "x"))));
    EXPECT_EQ(mirrorBuild(), "no failure");
    EXPECT_EQ(t.server.requests("/b/i/x.inf3"), 1);
    EXPECT_TRUE(mirrored("b/i/d/x-1.0-1.x86_64.rpm"));
}

TEST_F(BuildMirrorTest, AFailedPackageFetchEndsTheBuildAndLeavesNoPartialFile)
{
    struct Case {
        const char* name;
        std::string packages;
        std::string message;
    };
    const std::string wrongSum(32, 'a');
    const Case cases[] = {
        {"broken checksum", t.package("b/d", "bad", "payload", wrongSum),
         formatMessage("err_mk5check", t.mirror() + "/b/d/bad-1.0-1.x86_64.rpm.tmp")},
        // Size 0 is no reason to skip the check.
        {"empty package, wrong sum", t.package("b/d", "none", "", wrongSum),
         formatMessage("err_mk5check", t.mirror() + "/b/d/none-1.0-1.x86_64.rpm.tmp")},
        // A descriptor without a sum gives the zero digest, which the file does not have.
        {"no sum",
         "<package name='nosum' file='nosum-1.0-1.x86_64.rpm' version='1.0' release='1' arch='x86_64' md5='' "
         "buildtime='1' size='7'/>",
         formatMessage("err_mk5check", t.mirror() + "/b/d/nosum-1.0-1.x86_64.rpm.tmp")},
        {"missing file",
         "<package name='gone' file='gone-1.0-1.x86_64.rpm' version='1.0' release='1' arch='x86_64' md5='" +
             wrongSum + "' buildtime='1' size='3'/>",
         ""},
        {"traversal name",
         "<package name='up' file='../../up-1.0-1.x86_64.rpm' version='1.0' release='1' arch='x86_64' md5='' "
         "buildtime='1' size='3'/>",
         formatMessage("err_unsafe_file_name", "b/d/../../up-1.0-1.x86_64.rpm", t.mirror() + "/")},
    };
    t.write("b/d/nosum-1.0-1.x86_64.rpm", "payload");
    for (const Case& c : cases) {
        t.write("b/build.inf3", test::buildDescriptor("build_dir='d'", test::component("c", c.packages)));
        const std::string text = mirrorBuild();
        if (c.message.empty())
            EXPECT_NE(text.find("404"), std::string::npos) << c.name << ": " << text;
        else
            EXPECT_EQ(text, c.message + "\n") << c.name;
        expectNoTmp();
        for (const char* name : {"bad", "none", "nosum", "gone", "up"})
            EXPECT_FALSE(mirrored(std::string("b/d/") + name + "-1.0-1.x86_64.rpm")) << c.name;
    }
}

TEST_F(BuildMirrorTest, MissingRepodataIsAWarning)
{
    t.write("b/build.inf3",
            test::buildDescriptor("build_dir='d'", test::component("c", t.package("b/d", "c", "payload"))));
    t.write("b/d/repodata/repomd.xml", "repomd");
    EXPECT_EQ(mirrorBuild(), "no failure");
    EXPECT_TRUE(mirrored("b/d/repodata/repomd.xml"));
    EXPECT_NE(log.text().find("Warning: repomd not mirrored: "), std::string::npos);
    expectNoTmp();
}

// A FreeBSD build: ports archives, and directories listed by their "index".
std::string freebsdBuild(const std::string& buildDir = "fb", const std::string& updatesDir = "up")
{
    return "<build os_name='FreeBSD' os_vendor='FreeBSD' os_version='8' os_arch='amd64' environment='' "
           "build_dir='" + buildDir + "'><product id='p'><release id='R'/></product>" +
           test::component("c", "") + "<updates updates_dir='" + updatesDir +
           "'/><ports freebsd-ports-date='1'><archive filename='ports.tgz'/></ports></build>";
}

TEST_F(BuildMirrorTest, IndexLinesAreTrimmedAndEveryNameIsChecked)
{
    t.write("b/build.inf3", freebsdBuild());
    t.write("b/fb/ports.tgz", "ports");
    t.write("b/fb/distfiles/index", "  a.tar.gz \r\n\n\t\nsub/b.tar.gz\n");
    t.write("b/fb/distfiles/a.tar.gz", "a");
    t.write("b/fb/distfiles/sub/b.tar.gz", "b");
    t.write("b/fb/packages/index", "p.tbz\n");
    t.write("b/fb/packages/p.tbz", "p");
    t.write("b/up/packages/index", "u.tbz\n");
    t.write("b/up/packages/u.tbz", "u");
    EXPECT_EQ(mirrorBuild(), "no failure");
    for (const char* file : {"b/fb/ports.tgz", "b/fb/distfiles/a.tar.gz", "b/fb/distfiles/sub/b.tar.gz",
                             "b/fb/packages/p.tbz", "b/up/packages/u.tbz"})
        EXPECT_TRUE(mirrored(file)) << file;

    // A name leading out of the directory is refused, whatever the index says.
    t.write("b/fb/distfiles/index", "a.tar.gz\n../../../../escape\n");
    EXPECT_EQ(mirrorBuild(), formatMessage("err_unsafe_file_name", "b/fb/distfiles/../../../../escape",
                                           t.mirror() + "/") + "\n");

    // A broken packages directory is only a warning and skips the updates' one.
    t.write("b/fb/distfiles/index", "a.tar.gz\n");
    t.write("b/fb/packages/index", "missing.tbz\n");
    std::filesystem::remove(t.mirror() + "/b/up/packages/u.tbz");
    EXPECT_EQ(mirrorBuild(), "no failure");
    EXPECT_NE(log.text().find("Warning (mirror for old build?): "), std::string::npos);
    EXPECT_FALSE(mirrored("b/up/packages/u.tbz"));
    expectNoTmp();
}

// An empty directory is the descriptor's own, also when the descriptor lies at
// the root of the tree.
TEST_F(BuildMirrorTest, EmptyFreeBsdDirectoriesAreTheDescriptorsOwn)
{
    t.write("fbsd.inf3", freebsdBuild("", ""));
    t.write("ports.tgz", "ports");
    t.write("distfiles/index", "a.tar.gz\n");
    t.write("distfiles/a.tar.gz", "a");
    t.write("packages/index", "p.tbz\n");
    t.write("packages/p.tbz", "p");
    EXPECT_EQ(test::failureOf([&] {
                  BuildMirror mirror(t.fetcher(), "fbsd.inf3");
                  mirror.mirrorPackages();
              }),
              "no failure");
    for (const char* file : {"ports.tgz", "distfiles/a.tar.gz", "packages/p.tbz"})
        EXPECT_TRUE(mirrored(file)) << file;
    EXPECT_EQ(log.text().find("Warning (mirror for old build?)"), std::string::npos) << log.text();
    EXPECT_EQ(t.server.requests("/packages/index"), 2);
}

// Whoever can write into the mirror's tree must not turn root's fetches, or
// the modes a mirror sets, to a directory elsewhere.
TEST_F(BuildMirrorTest, ALinkPlantedInTheMirrorIsRefusedAndWhereItPointsIsLeftAlone)
{
    t.write("b/build.inf3", test::buildDescriptor("build_dir='d'", test::component("c", t.package("b/d", "x", "x"))));
    const std::string outside = t.dir.file("outside");
    std::filesystem::create_directory(outside);
    t.dir.write("outside/sentinel", "untouched");
    ::chmod(outside.c_str(), 0700);
    const auto mode = [](const std::string& path) {
        struct stat info;
        return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    };

    for (const std::string planted : {"b", "b/d"}) {
        SCOPED_TRACE(planted);
        std::filesystem::remove_all(t.mirror());
        const std::filesystem::path link(t.mirror() + "/" + planted);
        std::filesystem::create_directories(link.parent_path());
        std::filesystem::create_directory_symlink(outside, link);

        EXPECT_EQ(mirrorBuild(), formatMessage("err_unsafe_directory", link.string()) + "\n");
        EXPECT_EQ(test::MirrorTree::files(outside), (std::map<std::string, std::string>{{"sentinel", "untouched"}}));
        EXPECT_EQ(mode(outside), 0700u);
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
}

TEST_F(BuildMirrorTest, APatchListFetchesItsFilesBesideIt)
{
    t.write("b/build.inf3", test::buildDescriptor("build_dir='d'", test::component("c", "")));
    t.write("b/pl/list.xml", "<patches><product><patch><package><file name='one.p'/><file name='s/two.p'/>"
                             "</package></patch></product><product><patch><package/></patch></product></patches>");
    t.write("b/pl/one.p", "1");
    t.write("b/pl/s/two.p", "2");
    t.write("b/pl/bad.xml", "<patches><product><patch/></product></patches>");
    EXPECT_EQ(test::failureOf([&] {
                  BuildMirror mirror(t.fetcher(), "b/build.inf3");
                  mirror.mirrorPatchList("b/pl/list.xml");
              }),
              "no failure");
    EXPECT_TRUE(mirrored("b/pl/one.p") && mirrored("b/pl/s/two.p"));
    const std::string text = test::failureOf([&] {
        BuildMirror mirror(t.fetcher(), "b/build.inf3");
        mirror.mirrorPatchList("b/pl/bad.xml");
    });
    EXPECT_EQ(text.find("An internal error occured in quillmate, rev.313616 Mirror, line "), 0u) << text;
}

} // namespace
