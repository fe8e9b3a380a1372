#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "ports_fixture.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

namespace fs = boost::filesystem;

class PortsIndexesTest : public test::PortsTest {
protected:
    PortsIndexesTest()
    {
        fs::create_directories(root.file("usr/ports/dravik"));
        fs::create_directories(root.file("var/db/pkg"));
        BSDPortsConfigurator::index_file.clear();
    }
    ~PortsIndexesTest() override { BSDPortsConfigurator::index_file.clear(); }

    std::string ports() const { return root.file("usr/ports"); }
    // Where the tools without a directory of their own run.
    const std::string here = fs::current_path().string();
    void plant(const std::string& relative) const { root.write(relative, "x"); }
    bool has(const std::string& relative) const { return fs::exists(root.file(relative)); }
};

TEST_F(PortsIndexesTest, FindsTheIndexFileThatMakeNamesElseTheNewestStandardOne)
{
    const struct {
        const char* indexFile;
        std::vector<const char*> present;
        const char* found;
        bool warned;
    } cases[] = {
        {"INDEX-9", {"INDEX-9", "INDEX-7"}, "INDEX-9", false},
        {"INDEX-9", {"INDEX-6", "INDEX"}, "INDEX-6", true},
        {"", {"INDEX-5", "INDEX"}, "INDEX-5", false},
        {"", {"INDEX"}, "INDEX", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        fs::remove_all(ports());
        fs::create_directories(ports());
        fs::remove(tools.file("make.vars"));
        for (const char* name : c.present)
            plant(std::string("usr/ports/") + name);
        auto configurator = makeConfigurator();
        makeVar(ports(), "INDEXFILE", c.indexFile);
        test::LogCapture log(1);
        EXPECT_EQ(configurator->findIndexFile(), ports() + "/" + c.found);
        const std::string warning =
            "Warning: index filename from make is INDEX-9 but it does not exist in " + ports() + "\n";
        EXPECT_EQ(log.text().find(warning) != std::string::npos, c.warned) << log.text();
        EXPECT_EQ(log.text().find("Notice: try to find index file in portsdir\n") != std::string::npos,
                  std::string(c.indexFile).empty() || c.warned);
    }
}

TEST_F(PortsIndexesTest, WithoutAnIndexTheEarlierFindStaysAndOnlyThePackageDatabaseGoes)
{
    auto configurator = makeConfigurator();
    EXPECT_EQ(configurator->findIndexFile(), "");

    plant("var/db/pkg/pkgdb.db");
    plant("usr/ports/INDEX-7.db");
    configurator->removePackageDatabases();
    EXPECT_FALSE(has("var/db/pkg/pkgdb.db"));
    EXPECT_TRUE(has("usr/ports/INDEX-7.db"));

    BSDPortsConfigurator::index_file = "/elsewhere/INDEX";
    EXPECT_EQ(configurator->findIndexFile(), "/elsewhere/INDEX");
}

TEST_F(PortsIndexesTest, RemovingTheDatabasesKeepsTheIndexItself)
{
    plant("usr/ports/INDEX-7");
    plant("usr/ports/INDEX-7.db");
    plant("var/db/pkg/pkgdb.db");
    makeConfigurator()->removePackageDatabases();
    EXPECT_FALSE(has("var/db/pkg/pkgdb.db"));
    EXPECT_FALSE(has("usr/ports/INDEX-7.db"));
    EXPECT_TRUE(has("usr/ports/INDEX-7"));
}

TEST_F(PortsIndexesTest, TheSystemIndexIsDownloadedElseBuiltAndTheStampOnlyFollowsSuccess)
{
    const struct {
        const char* portsdbStatus;
        const char* makeStatus;
        bool builds;
        bool fails;
    } cases[] = {
        {"0", "2", false, false},
        {"1", "0", true, false},
        {"1", "2", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.portsdbStatus) + "/" + c.makeStatus);
        auto configurator = makeConfigurator();
        fs::remove(configurator->stampPath("update_freebsd_ports_index"));
        tools.write("portsdb.status", c.portsdbStatus);
        tools.write("make-index.status", c.makeStatus);
        takeCalls();
        test::LogCapture log(1);
        error e;
        const std::string failure = test::failureOf([&] { configurator->updateSystemPortsIndex(); }, &e);

        std::string expected = "portsdb {" + here + "} [-F]\n";
        if (c.builds)
            expected += "make {" + ports() + "} [index]\n";
        EXPECT_EQ(takeCalls(), expected);
        const std::string fallback = Messages::getMessage("err_downl_ports_index") + "\n" +
                                     Messages::getMessage("no_ports_index") + "\n" +
                                     Messages::getMessage("gen_ports_index") + "\n";
        EXPECT_EQ(log.text().find(fallback) != std::string::npos, c.builds) << log.text();
        EXPECT_EQ(fs::exists(configurator->stampPath("update_freebsd_ports_index")), !c.fails);
        if (!c.fails) {
            EXPECT_EQ(failure, "no failure");
            continue;
        }
        EXPECT_EQ(e.lines().back(), Messages::getMessage("err_make_idx"));
        EXPECT_EQ(e.getReportCode(), error::r_none);
    }
}

TEST_F(PortsIndexesTest, ASecondUpdateWithinTheHourOrAFreshSnapshotRunsNothing)
{
    auto configurator = makeConfigurator();
    fs::remove(configurator->stampPath("update_freebsd_ports_index"));
    configurator->updateSystemPortsIndex();
    takeCalls();

    test::LogCapture log(3);
    configurator->updateSystemPortsIndex();
    EXPECT_EQ(log.text(), "skip update freeBSD system ports index - it was done less than 60 min ago\n");
    EXPECT_EQ(takeCalls(), "");

    fs::remove(configurator->stampPath("update_freebsd_ports_index"));
    configurator->system_ports_current = true;
    log.clear();
    configurator->updateSystemPortsIndex();
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(takeCalls(), "");
    EXPECT_FALSE(fs::exists(configurator->stampPath("update_freebsd_ports_index")));
}

TEST_F(PortsIndexesTest, ProductPortsAreIndexedInTheirCategoryAndAFailureSaysSo)
{
    auto configurator = makeConfigurator();
    takeCalls();
    {
        test::LogCapture log(3);
        configurator->updateIndexes();
        EXPECT_EQ(takeCalls(), "make {" + ports() + "/dravik} [index]\nportsdb {" + here +
                                   "} [-u]\npkgdb {" + here + "} [--update]\n");
        EXPECT_NE(log.text().find(Messages::getMessage("indexing_prod_ports") + "\n"), std::string::npos);
        EXPECT_NE(log.text().find(Messages::getMessage("process_done") + "\n(It takes "), std::string::npos)
            << log.text();
    }

    tools.write("make-index.status", "2");
    error e;
    test::failureOf([&] { configurator->updateIndexes(); }, &e);
    EXPECT_EQ(takeCalls(), "make {" + ports() + "/dravik} [index]\n") << "no binary index after a failure";
    EXPECT_EQ(e.lines().back(), Messages::getMessage("err_port_idx"));
    EXPECT_EQ(e.getSupport(), error::su_need);
}

TEST_F(PortsIndexesTest, TheBinaryIndexUpdateOnlyWarns)
{
    const struct {
        const char* portsdbStatus;
        const char* pkgdbStatus;
        const char* warnings;  // one letter per warning line: u portsdb, p pkgdb, b the block
        bool pkgdbRuns;
    } cases[] = {
        {"0", "0", "", true},
        {"1", "0", "u", true},
        {"0", "1", "p", true},
        {"255", "0", "b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.portsdbStatus) + "/" + c.pkgdbStatus);
        auto configurator = makeConfigurator();
        tools.write("portsdb.status", c.portsdbStatus);
        tools.write("pkgdb.status", c.pkgdbStatus);
        takeCalls();
        test::LogCapture log(3);
        EXPECT_EQ(test::failureOf([&] { configurator->updateBinaryIndex(); }), "no failure");

        std::string expected = "portsdb {" + here + "} [-u]\n";
        if (c.pkgdbRuns)
            expected += "pkgdb {" + here + "} [--update]\n";
        EXPECT_EQ(takeCalls(), expected);
        std::string warnings;
        const std::string text = log.text();
        std::size_t from = 0;
        // The portsdb and block warnings share a text; where they stand tells them apart.
        const std::string binary = Messages::getMessage("err_update_binindex") + "\n";
        const std::string database = Messages::getMessage("err_update_pkg_dbase") + "\n";
        const std::string pkgdbStep = Messages::getMessage("updating_pkg_dbase") + "\n";
        while (true) {
            const std::size_t b = text.find(binary, from);
            const std::size_t p = text.find(database, from);
            if (b == std::string::npos && p == std::string::npos)
                break;
            if (b < p) {
                warnings += text.compare(b + binary.size(), pkgdbStep.size(), pkgdbStep) == 0 ? "u" : "b";
                from = b + binary.size();
            } else {
                warnings += "p";
                from = p + database.size();
            }
        }
        EXPECT_EQ(warnings, c.warnings) << text;
        EXPECT_NE(text.find("(It takes "), std::string::npos);
    }
}

} // namespace
