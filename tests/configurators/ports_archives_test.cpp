#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "configurators/ports_fixture.h"
#include "support/failure.h"
#include "sources/source_manager_fixture.h"
#include "support/log_capture.h"
#include "system/http_test_server.h"

namespace fs = boost::filesystem;

namespace {

// Toy archives made with the real tar, an old tree at usr/ports.
class PortsArchivesTest : public test::PortsTest {
protected:
    PortsArchivesTest()
    {
        fs::create_directories(root.file("usr/ports/cat/old"));
        root.write("usr/ports/Makefile", "old\n");
        root.write("usr/ports/cat/old/Makefile", "old port\n");
        configurator = makeConfigurator();
        takeCalls();
    }

    // Entries of `dir` whose name begins with the extraction prefix.
    static std::vector<std::string> leftovers(const std::string& dir)
    {
        std::vector<std::string> found;
        for (fs::directory_iterator it(dir), end; it != end; ++it) {
            const std::string name = it->path().filename().string();
            if (name.compare(0, 18, "tmp_extract_ports_") == 0 ||
                name.compare(0, 25, "quillmate_ports_snapshot_") == 0)
                found.push_back(name);
        }
        return found;
    }

    std::string goodSnapshot()
    {
        return archive("good", {{"ports/Makefile", "new\n"}, {"ports/cat/new/Makefile", "new port\n"}});
    }

    std::unique_ptr<BSDPortsConfigurator> configurator;
};

TEST_F(PortsArchivesTest, SnapshotReplacesTheTreeWholeOrNotAtAll)
{
    const std::string good = goodSnapshot();
    std::string truncated = work.file("truncated.tar.gz");
    {
        std::ifstream in(good, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    struct Case {
        const char* name;
        std::string archive;
        bool replaced;
        const char* failure; // found in the error text
    } const cases[] = {
        {"success", good, true, ""},
        {"extra top-level entry",
         archive("extra",
                 {{"ports/Makefile", "new\n"}, {"ports/cat/new/Makefile", "x\n"}, {"etc/passwd", "evil\n"}}),
         true, ""},
        {"truncated", truncated, false, "Failed to extract the ports archive file"},
        {"no ports", archive("noports", {{"other/Makefile", "x\n"}}), false, "does not contain the 'ports' directory"},
        {"no Makefile", archive("nomakefile", {{"ports/cat/new/Makefile", "x\n"}}), false, "/Makefile in the"},
        {"missing", work.file("missing.tar.gz"), false, "Failed to find the file"},
    };
    for (const Case& c : cases) {
        fs::remove_all(root.file("usr/ports"));
        fs::create_directories(root.file("usr/ports/cat/old"));
        root.write("usr/ports/Makefile", "old\n");
        root.write("usr/ports/cat/old/Makefile", "old port\n");

        const std::string text = test::failureOf([&] { configurator->deploySystemPorts(c.archive); });

        if (c.replaced) {
            EXPECT_EQ("no failure", text) << c.name;
            EXPECT_EQ("new\n", root.read("usr/ports/Makefile")) << c.name;
            EXPECT_FALSE(fs::exists(root.file("usr/ports/cat/old"))) << c.name;
            EXPECT_TRUE(fs::exists(root.file("usr/ports/cat/new/Makefile"))) << c.name;
        } else {
            EXPECT_NE(std::string::npos, text.find(c.failure)) << c.name << ": " << text;
            EXPECT_NE(std::string::npos, text.find(Messages::getMessage("err_sysports_install"))) << c.name;
            EXPECT_EQ("old\n", root.read("usr/ports/Makefile")) << c.name;
            EXPECT_EQ("old port\n", root.read("usr/ports/cat/old/Makefile")) << c.name;
        }
        EXPECT_FALSE(fs::exists(root.file("usr/etc"))) << c.name;
        EXPECT_TRUE(leftovers(root.file("usr")).empty()) << c.name;
    }
}

TEST_F(PortsArchivesTest, RestoreClearsWhatAKilledRunLeftAndPutsBackAMovedTree)
{
    // Killed mid-extraction: half a tree beside the old one.
    fs::create_directories(root.file("usr/tmp_extract_ports_AbC123/ports/cat"));
    root.write("usr/tmp_extract_ports_AbC123/ports/Makefile", "half\n");
    // Killed in the merge of a product archive, and a plain file of that name.
    fs::create_directories(root.file("usr/ports/tmp_extract_ports_XyZ789/ports"));
    root.write("usr/ports/tmp_extract_ports_file", "keep\n");

    configurator->removeOrphanedExtractions();

    EXPECT_EQ("old\n", root.read("usr/ports/Makefile"));
    EXPECT_TRUE(leftovers(root.file("usr")).empty());
    EXPECT_EQ(std::vector<std::string>{"tmp_extract_ports_file"}, leftovers(root.file("usr/ports")));

    // Killed between moving the old tree aside and moving the new one in.
    fs::create_directories(root.file("usr/tmp_extract_ports_Mv0001/ports/cat/new"));
    root.write("usr/tmp_extract_ports_Mv0001/ports/Makefile", "new\n");
    fs::rename(root.file("usr/ports"), root.file("usr/tmp_extract_ports_Mv0001/ports.previous"));

    configurator->removeOrphanedExtractions();

    EXPECT_EQ("new\n", root.read("usr/ports/Makefile"));
    EXPECT_TRUE(leftovers(root.file("usr")).empty());
}

// Whether some process's command line mentions `text` (tar names its target).
bool processMentions(const std::string& text)
{
    for (fs::directory_iterator it("/proc"), end; it != end; ++it) {
        // A process that ends while it is read fails the read (ESRCH), which
        // the stream buffer throws.
        try {
            std::ifstream in((it->path() / "cmdline").string(), std::ios::binary);
            const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (line.find(text) != std::string::npos)
                return true;
        } catch (const std::exception&) {
        }
    }
    return false;
}

TEST_F(PortsArchivesTest, RunKilledMidExtractionLeavesAWholeTreeAndRestoreClearsTheRest)
{
    std::vector<std::pair<std::string, std::string>> files = {{"ports/Makefile", "new\n"}};
    for (int i = 0; i < 3000; ++i)
        files.push_back({"ports/cat/p" + std::to_string(i) + "/Makefile", std::string(200, 'x')});
    const std::string big = archive("big", files);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            configurator->deploySystemPorts(big);
        } catch (...) {
        }
        ::_exit(0);
    }
    // Killed once tar has begun to write.
    std::string extraction;
    for (int i = 0; i < 500 && extraction.empty(); ++i) {
        for (const std::string& name : leftovers(root.file("usr"))) {
            if (fs::exists(root.file("usr/" + name + "/ports")))
                extraction = root.file("usr/" + name);
        }
        if (extraction.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(extraction.empty()) << "tar was seen writing";
    // tar runs on in a group of its own: the leftovers are cleared once it is done.
    for (int i = 0; i < 500 && !extraction.empty() && processMentions(extraction); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const std::string before = root.read("usr/ports/Makefile");
    EXPECT_TRUE(before == "old\n" || before == "new\n") << before;
    configurator->removeOrphanedExtractions();

    EXPECT_TRUE(leftovers(root.file("usr")).empty());
    const std::string after = root.read("usr/ports/Makefile");
    if (after == "old\n")
        EXPECT_EQ("old port\n", root.read("usr/ports/cat/old/Makefile"));
    else
        EXPECT_TRUE(fs::exists(root.file("usr/ports/cat/p2999/Makefile"))) << after;
}

TEST_F(PortsArchivesTest, MergeKeepsOtherPortsOfACategoryAndFindsPortsTwoLevelsDown)
{
    ::setenv("PORTSDIR", root.file("usr/ports2").c_str(), 1);
    configurator = makeConfigurator();
    fs::create_directories(root.file("usr/ports2/cat/kept"));
    fs::create_directories(root.file("usr/ports2/cat/replaced/stale"));
    const std::string product = archive(
        "product", {{"top/ports/Makefile", "merged\n"}, {"top/ports/cat/replaced/Makefile", "x\n"},
                    {"top/local/etc/supfile.templ", "t\n"}});

    std::string dir;
    configurator->extractPortsTarball(product, dir);

    EXPECT_EQ(root.file("usr/ports2/"), dir.substr(0, dir.size() - 24));
    EXPECT_TRUE(fs::exists(dir + "/top/local/etc/supfile.templ")) << "kept for the templates";
    EXPECT_EQ("merged\n", root.read("usr/ports2/Makefile"));
    EXPECT_TRUE(fs::exists(root.file("usr/ports2/cat/kept")));
    EXPECT_FALSE(fs::exists(root.file("usr/ports2/cat/replaced/stale")));
    EXPECT_TRUE(fs::exists(root.file("usr/ports2/cat/replaced/Makefile")));

    // Three levels down is not found.
    const std::string deep = archive("deep", {{"a/b/ports/Makefile", "x\n"}});
    EXPECT_NE(std::string::npos,
              test::failureOf([&] { configurator->extractPortsTarball(deep, dir); }).find("'ports' directory"));

    configurator->removeOrphanedExtractions();
    EXPECT_TRUE(leftovers(root.file("usr/ports2")).empty());
}

TEST_F(PortsArchivesTest, CataloguesSnapshotOverHttpIsDatedAndItsDownloadRemoved)
{
    test::HttpTestServer server;
    std::ifstream in(goodSnapshot(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    server.server.Get("/pub/ports.tar.gz", [&bytes](const httplib::Request&, httplib::Response& response) {
        response.set_content(bytes, "application/gzip");
    });
    sources.portsArchiveUrl = server.url("pub/ports.tar.gz");
    sources.portsArchiveDate = "2011-03-01";
    configurator = makeConfigurator();

    configurator->deploySystemPorts(server.url("pub/ports.tar.gz"));

    EXPECT_EQ("new\n", root.read("usr/ports/Makefile"));
    EXPECT_EQ("\nQM_EXTRACTED_PORTS_DATE: 2011-03-01\n", root.read("usr/ports/UPDATING"));
    EXPECT_EQ("2011-03-01", configurator->getPortsDate());
    EXPECT_TRUE(leftovers(root.file("tmp")).empty());

    // A custom snapshot gets no date line.
    configurator->deploySystemPorts(goodSnapshot());
    EXPECT_FALSE(fs::exists(root.file("usr/ports/UPDATING")));
}

TEST_F(PortsArchivesTest, SnapshotUrlWithoutDirectoryIsTheOperatorsMistake)
{
    error raised;
    const std::string text = test::failureOf([&] { configurator->deploySystemPorts("ports.tar.gz"); }, &raised);
    EXPECT_EQ(Messages::getMessage("err_sysports_install") + "\n" + Messages::getMessage("err_bad_ports_url") + "\n",
              text);
    EXPECT_EQ(error::e_user, raised.getClass());
    EXPECT_EQ("old\n", root.read("usr/ports/Makefile"));
}

TEST_F(PortsArchivesTest, ProductArchivesAreExtractedEveryTimeAndTheRecordIsReplacedNotFollowed)
{
    const std::string product = archive("prod", {{"ports/Makefile", "p\n"}, {"ports/dravik/web/Makefile", "w\n"}});
    fs::create_directories(work.file("orv/10/dist"));
    fs::rename(product, work.file("orv/10/dist/prod.tgz"));
    const FileFetcher local(work.file("products.inf3"), downloads.path());
    SourceManager withArchives(&repository, test::treeSourceKinds());
    const boost::shared_ptr<Build> build = test::loadedBuild("orv/10/fbsd.inf3");
    build->_inf->_ports_archives = {"prod.tgz"};
    withArchives.addBuildSources(local, build);
    BSDPortsConfigurator ports(&repository, nullptr, PortsOverride(), &withArchives, local, nullptr, root.path());

    // The record lies in the working directory, where a link may be planted.
    test::TempDir cwd;
    struct WorkingDirectory {
        explicit WorkingDirectory(const std::string& dir) : saved(fs::current_path()) { fs::current_path(dir); }
        ~WorkingDirectory() { fs::current_path(saved); }
        fs::path saved;
    };
    std::unique_ptr<WorkingDirectory> inCwd(new WorkingDirectory(cwd.path()));
    cwd.write("victim", "untouched\n");
    fs::create_symlink(cwd.file("victim"), cwd.file("LAST_PRODUCT_PORTS_URLS_FILE"));
    ports.deployProductPorts();
    ports.deployProductPorts();
    inCwd.reset();

    EXPECT_EQ(2u, ports.extracted_product.size());
    EXPECT_EQ(work.file("orv/10/dist/prod.tgz"), ports.downloaded_archives["orv/10/dist/prod.tgz"]);
    EXPECT_EQ("w\n", root.read("usr/ports/dravik/web/Makefile"));
    EXPECT_EQ("untouched\n", cwd.read("victim"));
    EXPECT_FALSE(fs::is_symlink(cwd.file("LAST_PRODUCT_PORTS_URLS_FILE")));
    EXPECT_EQ("orv/10/dist/prod.tgz", cwd.read("LAST_PRODUCT_PORTS_URLS_FILE"));
    EXPECT_FALSE(ports.isStampOlder("deployProductPorts", 3600));
}

} // namespace
