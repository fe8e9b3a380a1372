#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "common/error.h"
#include "common/md5.h"
#include "common/messages.h"
#include "common/options.h"
#include "packages/deb_package.h"
#include "packages/dependency.h"
#include "packages/pkg_package.h"
#include "resolver/repository.h"
#include "sources/source_dist_orvane.h"
#include "sources/source_kinds.h"
#include "sources/source_manager.h"
#include "sources/source_orvane.h"
#include "sources/update_tree_fixture.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "system/file_fetcher.h"
#include "system/http_test_server.h"

namespace {

const std::string fileA = "a-1.0-1.x86_64.rpm";
const std::string fileB = "b-1.0-1.x86_64.rpm";

std::string printed(const Source& source)
{
    std::ostringstream out;
    source.print(out);
    return out.str();
}

std::vector<std::string> listed(const Repository& repository)
{
    std::vector<std::string> names;
    for (const Package* package : repository.getPackages())
        names.push_back(std::string(package->getName()) + ":" + static_cast<char>(package->getType()));
    return names;
}

bool exists(const std::string& path)
{
    return boost::filesystem::exists(path);
}

// The same tree read in place (a local directory) and from an HTTP server on
// the loopback that serves it.
class SourceOrvaneTree : public ::testing::TestWithParam<bool> {
protected:
    SourceOrvaneTree() : log(3)
    {
        Messages::setLocale("en_US");
        server.server.set_mount_point("/", tree.root());
    }

    bool overHttp() const { return GetParam(); }

    FileFetcher fetcher() const
    {
        FileFetcher f(overHttp() ? server.base() : tree.root(), tree.target());
        f.quiet = true;
        return f;
    }
    // Where a fetched file of the tree ends up.
    std::string local(const std::string& relative) const
    {
        return (overHttp() ? tree.target() : tree.root()) + relative;
    }

    // Package files a and b (size 0) in orv/10/dist and their headers file.
    void writeDist(const std::string& between = "")
    {
        const std::string a = tree.put("orv/10/dist/" + fileA, "package a");
        const std::string b = tree.put("orv/10/dist/" + fileB, "");
        tree.putGzip("orv/10/dist/headers.gz", test::packageRecord(fileA, "a", md5File(a), 9, "b >= 1.0") +
                                                   between + test::packageRecord(fileB, "b", md5File(b), 0));
    }

    test::UpdateTree tree;
    test::HttpTestServer server;
    test::LogCapture log;
    Repository repository;
};

INSTANTIATE_TEST_SUITE_P(LocalAndHttp, SourceOrvaneTree, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Http" : "Local"; });

TEST_P(SourceOrvaneTree, FullLoadListsTheHeadersPackagesBriefLoadNone)
{
    writeDist();
    SourceDistOrvane source(&repository, fetcher(), tree.build("orv/10/x.inf3"));
    EXPECT_TRUE(source.isRemote());
    EXPECT_EQ(printed(source), "OrvaneSource_b_r1");
    EXPECT_EQ(source.location(), (overHttp() ? server.base() : tree.root()) + "orv/10/dist/");

    repository.readBriefInfo();
    EXPECT_TRUE(repository.getPackages().empty());
    EXPECT_EQ(server.requests(), 0);

    repository.readFullInfo();
    EXPECT_EQ(listed(repository), (std::vector<std::string>{"a:b", "b:b"}));
    const Package* a = repository.getPackages()[0];
    EXPECT_EQ(a->getSource(), &source);
    EXPECT_EQ(a->getFileName(), fileA);
    ASSERT_NE(a->getRequire(0), nullptr);
    EXPECT_NE(log.text().find("Use package source " + source.location() + "\n"), std::string::npos);
}

TEST_P(SourceOrvaneTree, EachSectionReadsItsOwnDirectoryAndGivesItsKind)
{
    const std::string sections = "<updates updates_dir='upd' headers_file='uh.gz'/>"
                                 "<thirdparty thirdparty_dir='tp' headers_file='th.gz'/>";
    struct Case {
        Package::type_t kind;
        const char* headers;
        const char* printed;
    } const cases[] = {
        {'b', "orv/10/dist/headers.gz", "OrvaneSource_b_r1"},
        {'u', "orv/10/upd/uh.gz", "OrvaneSource_u_r1"},
        {'t', "orv/10/tp/th.gz", "OrvaneSource_t_r1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        tree.putGzip(c.headers, test::packageRecord(std::string(1, char(c.kind)) + "-1-1.x86_64.rpm",
                                                    std::string(1, char(c.kind)), "", 1));
    }
    const boost::shared_ptr<Build> build = tree.build("orv/10/x.inf3", sections);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printed);
        Repository own;
        SourceOrvane source(&own, fetcher(), build, c.kind);
        own.readFullInfo();
        EXPECT_EQ(printed(source), c.printed);
        EXPECT_EQ(listed(own), std::vector<std::string>{std::string(1, char(c.kind)) + ":" + char(c.kind)});
    }
}

TEST_P(SourceOrvaneTree, DownloadFetchesEachFileCheckedAgainstItsMd5)
{
    writeDist();
    SourceDistOrvane source(&repository, fetcher(), tree.build("orv/10/x.inf3"));
    repository.readFullInfo();
    // b has size 0: fetched and checked all the same.
    for (Package* package : repository.getPackages())
        source.downloadPackage(package);

    EXPECT_EQ(repository.getPackages()[0]->getFileName(), local("orv/10/dist/" + fileA));
    EXPECT_EQ(repository.getPackages()[1]->getFileName(), local("orv/10/dist/" + fileB));
    EXPECT_EQ(test::TempDir::readFile(local("orv/10/dist/" + fileA)), "package a");
    EXPECT_TRUE(exists(local("orv/10/dist/" + fileB)));
    EXPECT_EQ(server.requests("/orv/10/dist/" + fileB), overHttp() ? 1 : 0);
}

TEST_P(SourceOrvaneTree, RefusedDownloadLeavesThePackageAndNoFile)
{
    tree.put("orv/10/dist/" + fileA, "package a");
    tree.put("orv/10/x.rpm", "outside");
    struct Case {
        const char* name;
        std::string file;
        std::string md5;
        std::string localFailure;
        std::string httpFailure;
    } const cases[] = {
        {"wrong md5", fileA, std::string(32, '1'), "MD5 checksum", "MD5 checksum"},
        {"missing file", "c-1.0-1.x86_64.rpm", std::string(32, '1'), "was not found", "Failed to download"},
        {"parent directory", "../x.rpm", md5File(tree.path("orv/10/x.rpm")), "leads outside", "leads outside"},
        {"absolute name", "/etc/x.rpm", std::string(32, '1'), "leads outside", "leads outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Repository own;
        tree.putGzip("orv/10/dist/headers.gz", test::packageRecord(c.file, "a", c.md5, 9));
        SourceDistOrvane source(&own, fetcher(), tree.build("orv/10/x.inf3"));
        own.readFullInfo();
        ASSERT_EQ(own.getPackages().size(), 1u);
        Package* package = own.getPackages()[0];
        const int before = server.requests();

        const std::string failure = test::failureOf([&] { source.downloadPackage(package); });
        EXPECT_NE(failure.find(overHttp() ? c.httpFailure : c.localFailure), std::string::npos) << failure;
        EXPECT_EQ(package->getFileName(), c.file);
        EXPECT_FALSE(exists(tree.target() + "orv/10/dist/" + c.file));
        EXPECT_FALSE(exists(tree.target() + "orv/10/dist/" + c.file + ".tmp"));
        if (c.localFailure == "leads outside") {
            EXPECT_EQ(server.requests(), before);
            EXPECT_FALSE(exists(tree.target() + "orv/10/x.rpm"));
        }
    }
}

TEST_P(SourceOrvaneTree, DamagedHeadersGiveOneErrorNamingTheFile)
{
    writeDist();
    const std::string headers = tree.path("orv/10/dist/headers.gz");
    std::string whole = test::TempDir::readFile(headers);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated", whole.substr(0, whole.size() / 2)},
        {"corrupt", whole},
    };
    // A changed byte of the check sum in the trailer: the data no longer fits it.
    cases[1].bytes[whole.size() - 6] = static_cast<char>(cases[1].bytes[whole.size() - 6] ^ 0x55);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.put("orv/10/dist/headers.gz", c.bytes);
        Repository own;
        SourceDistOrvane source(&own, fetcher(), tree.build("orv/10/x.inf3"));
        error raised;
        const std::string failure = test::failureOf([&] { own.readFullInfo(); }, &raised);
        EXPECT_NE(failure.find("The compressed file " + local("orv/10/dist/headers.gz") + " is damaged"),
                  std::string::npos)
            << failure;
        EXPECT_EQ(failure.find('\n'), failure.size() - 1) << failure;
        EXPECT_EQ(raised.getClass(), error::e_system);
        EXPECT_FALSE(source.isFullLoaded());
        EXPECT_EQ(log.text().find("Error: Unable to process"), std::string::npos);
    }
}

TEST_P(SourceOrvaneTree, MissingHeadersFileFailsTheLoad)
{
    SourceDistOrvane source(&repository, fetcher(), tree.build("orv/10/x.inf3"));
    const std::string failure = test::failureOf([&] { repository.readFullInfo(); });
    EXPECT_NE(failure.find(overHttp() ? "Failed to download" : "was not found"), std::string::npos) << failure;
    EXPECT_FALSE(source.isFullLoaded());
    EXPECT_FALSE(exists(tree.target() + "orv/10/dist/headers.gz"));
    EXPECT_FALSE(exists(tree.target() + "orv/10/dist/headers.gz.tmp"));
}

TEST_P(SourceOrvaneTree, BadRecordIsReportedAsUnreadableProductPackages)
{
    tree.putGzip("orv/10/dist/headers.gz", test::packageRecord(fileA, "a", "", 9) + "F:c.rpm\nN:c\nnonsense\nX:\n");
    SourceDistOrvane source(&repository, fetcher(), tree.build("orv/10/x.inf3"));
    error raised;
    const std::string failure = test::failureOf([&] { repository.readFullInfo(); }, &raised);

    EXPECT_EQ(failure, "Failed to read the information about the product packages.\n");
    EXPECT_EQ(raised.getClass(), error::e_repository);
    EXPECT_EQ(raised.getSupport(), error::su_need);
    EXPECT_NE(log.text().find("Error: Unable to process " + local("orv/10/dist/headers.gz") + ": "),
              std::string::npos)
        << log.text();
    EXPECT_EQ(listed(repository), std::vector<std::string>{"a:b"});
    EXPECT_FALSE(source.isFullLoaded());
}

TEST_P(SourceOrvaneTree, SectionWithoutHeadersFileLoadsNothing)
{
    SourceOrvane source(&repository, fetcher(), tree.build("orv/10/x.inf3", "<updates updates_dir='upd'/>"), 'u');
    repository.readFullInfo();
    EXPECT_TRUE(source.isFullLoaded());
    EXPECT_TRUE(repository.getPackages().empty());
    EXPECT_EQ(server.requests(), 0);
}

TEST_P(SourceOrvaneTree, OtherPackageKindsAreLeftAlone)
{
    SourceDistOrvane source(&repository, fetcher(), tree.build("orv/10/x.inf3"));
    DebPackage debian("d", "1.0-1");
    debian.setFileName("d_1.0-1_amd64.deb");
    PkgPackage port("p", "1.0");
    port.setFileName("p-1.0.tbz");
    source.downloadPackage(&debian);
    source.downloadPackage(&port);
    source.downloadPackage(nullptr);
    EXPECT_EQ(debian.getFileName(), "d_1.0-1_amd64.deb");
    EXPECT_EQ(port.getFileName(), "p-1.0.tbz");
    EXPECT_EQ(server.requests(), 0);
    EXPECT_EQ(log.text().find("Download\n"), std::string::npos);
}

class SourceOrvaneLocal : public ::testing::Test {
protected:
    SourceOrvaneLocal() { Messages::setLocale("en_US"); }

    FileFetcher fetcher() const { return FileFetcher(tree.root(), tree.target()); }

    test::UpdateTree tree;
    Repository repository;
};

TEST_F(SourceOrvaneLocal, RecordsReadAlikeWhateverTheWhiteSpaceBetweenThem)
{
    const std::string a = test::packageRecord(fileA, "a", "", 1);
    const std::string b = test::packageRecord(fileB, "b", "", 1);
    const std::string texts[] = {a + b, a + "\n\n\n" + b, "\n " + a + " \t\n" + b + "\n\n  \n"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Repository own;
        tree.putGzip("dist/headers.gz", text);
        SourceDistOrvane source(&own, fetcher(), tree.build("x.inf3"));
        own.readFullInfo();
        EXPECT_EQ(listed(own), (std::vector<std::string>{"a:b", "b:b"}));
    }
}

TEST_F(SourceOrvaneLocal, PackageDirectoryFollowsTheDescriptorsLocation)
{
    struct Case {
        const char* displayName;
        const char* offset;
        Package::type_t kind;
        const char* directory;
    } const cases[] = {
        {"orv/10/x.inf3", "", 'b', "orv/10/dist/"},
        {"x.inf3", "", 'b', "dist/"},
        {"orv/10/x.inf3", "mirror", 'b', "mirror/orv/10/dist/"},
        {"x.inf3", "mirror/", 'u', "mirror/upd/"},
        {"orv/10/x.inf3", "", 't', "orv/10/tp/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.directory);
        FileFetcher f = fetcher();
        f.setSubdirsOffset(c.offset);
        SourceOrvane source(&repository, f,
                            tree.build(c.displayName, "<updates updates_dir='upd'/><thirdparty thirdparty_dir='tp'/>"),
                            c.kind);
        EXPECT_EQ(source.location(), tree.root() + c.directory);
    }
}

TEST_F(SourceOrvaneLocal, PortsArchivesOfAFreeBsdBuildLieInItsBuildDirectory)
{
    const std::string freebsd = "os_name='FreeBSD' os_vendor='FreeBSD' os_version='8.1' os_arch='amd64' "
                                "environment='' build_dir='dist'";
    const std::string ports = "<ports><archive filename='p.tgz'/><archive filename='q.tgz'/></ports>";
    struct Case {
        const char* name;
        const char* displayName;
        std::string attrs;
        std::vector<std::string> archives;
    } const cases[] = {
        {"FreeBSD", "orv/10/x.inf3", freebsd, {"orv/10/dist/p.tgz", "orv/10/dist/q.tgz"}},
        {"FreeBSD at the root", "x.inf3", freebsd, {"dist/p.tgz", "dist/q.tgz"}},
        {"CentOS", "orv/10/x.inf3", test::centosAttrs(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const boost::shared_ptr<Build> build =
            tree.build(c.displayName, ports + "<updates updates_dir='upd'/>", c.attrs);
        SourceDistOrvane dist(&repository, fetcher(), build);
        EXPECT_EQ(dist.portsArchives(), c.archives);
        SourceOrvane updates(&repository, fetcher(), build, 'u');
        EXPECT_TRUE(updates.portsArchives().empty());
    }
}

TEST_F(SourceOrvaneLocal, UnknownKindOrUnnamedSectionIsAnInternalError)
{
    const boost::shared_ptr<Build> build = tree.build("x.inf3");
    for (const Package::type_t kind : {Package::type_t('x'), Package::type_t('s'), Package::type_t('u'),
                                       Package::type_t('t')}) {
        SCOPED_TRACE(char(kind));
        error raised;
        const std::string failure = test::failureOf([&] { SourceOrvane source(&repository, fetcher(), build, kind); },
                                                    &raised);
        EXPECT_EQ(failure.rfind("An internal error occured in quillmate, rev.313616 SourceOrvane, line ", 0), 0u)
            << failure;
        EXPECT_EQ(raised.getClass(), error::e_internal);
    }
    EXPECT_TRUE(repository.getSources().empty());
}

TEST_F(SourceOrvaneLocal, StandardKindsMakeTheUpdateServerSources)
{
    const bool saved = Options::instance().useOrvaneUpdates;
    Options::instance().useOrvaneUpdates = true;
    SourceManager manager(&repository);
    manager.addBuildSources(fetcher(), tree.build("orv/10/x.inf3", "<updates updates_dir='upd'/>"
                                                                   "<thirdparty thirdparty_dir='tp'/>"));
    Options::instance().useOrvaneUpdates = saved;

    std::vector<std::string> made;
    for (const boost::shared_ptr<Source>& source : manager.getSources())
        made.push_back(printed(*source));
    EXPECT_EQ(made, (std::vector<std::string>{"OrvaneSource_b_r1", "OrvaneSource_u_r1", "OrvaneSource_t_r1"}));
    EXPECT_NE(dynamic_cast<SourceDistOrvane*>(manager.getSources().front().get()), nullptr);
    EXPECT_EQ(manager.getBuildUrls(), std::vector<std::string>{tree.root() + "orv/10/dist/"});
    EXPECT_EQ(manager.getUpdatesUrls(), std::vector<std::string>{tree.root() + "orv/10/upd/"});
}

} // namespace
