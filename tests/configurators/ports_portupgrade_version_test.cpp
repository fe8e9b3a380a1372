#include <chrono>
#include <string>
#include <thread>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "configurators/ports_fixture.h"
#include "packages/package.h"
#include "progress/cancellation.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

namespace fs = boost::filesystem;

// A ports tree under the root with portupgrade's databases in place.
class PortupgradeVersionTest : public test::PortsTest {
protected:
    PortupgradeVersionTest()
    {
        BSDPortsConfigurator::index_file.clear();
        fs::create_directories(root.file("var/db/pkg"));
        fs::create_directories(root.file("usr/ports"));
        root.write("var/db/pkg/pkgdb.db", "db\n");
        root.write("usr/ports/INDEX-7", "index\n");
        root.write("usr/ports/INDEX-7.db", "db\n");
        configurator = makeConfigurator();
        takeCalls();
    }
    ~PortupgradeVersionTest() override { BSDPortsConfigurator::index_file.clear(); }

    // A portupgrade port whose make answers `epoch` and `version`.
    void port(const std::string& origin, const std::string& epoch, const std::string& version)
    {
        const std::string dir = root.file("usr/ports/" + origin);
        fs::create_directories(dir);
        root.write("usr/ports/" + origin + "/Makefile", "# port\n");
        makeVar(dir, "PORTNAME", "portupgrade");
        makeVar(dir, "PORTVERSION", version);
        makeVar(dir, "PORTEPOCH", epoch);
        makeVar(dir, "PKGNAME", "portupgrade-" + version);
    }

    // The calls other than make's variable queries, without the directories.
    std::string actions()
    {
        return takeActions([](std::string& line) {
            const std::size_t open = line.find(" {");
            if (open != std::string::npos)
                line.erase(open, line.find("} ") + 1 - open);
        });
    }

    bool databasesKept() const
    {
        return fs::exists(root.file("var/db/pkg/pkgdb.db")) && fs::exists(root.file("usr/ports/INDEX-7.db"));
    }
    bool databasesGone() const
    {
        return !fs::exists(root.file("var/db/pkg/pkgdb.db")) && !fs::exists(root.file("usr/ports/INDEX-7.db"));
    }

    std::unique_ptr<BSDPortsConfigurator> configurator;
};

TEST_F(PortupgradeVersionTest, ARecentOrMissingPortupgradeIsLeftAlone)
{
    const struct {
        const char* name; // "" for none installed
        const char* version;
        const char* said;
    } cases[] = {
        {"portupgrade-devel", "2:2.2.2.0", "version is OK"},
        {"portupgrade", "2:2.4.6", "version is OK"},
        {"", "", "not installed"},
    };
    // An old port in the tree: reading it would be a fault here.
    port("ports-mgmt/portupgrade", "2", "2.1.0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        Repository fresh;
        repository = fresh;
        if (*c.name)
            installed(c.name, c.version);
        test::LogCapture log(2);
        EXPECT_EQ(test::failureOf([&] { configurator->checkPortupgradeVersion(); }), "no failure");
        // Nothing after the verdict (the repository may log in between).
        const std::string text = log.text();
        EXPECT_EQ(text.find("Checking portupgrade version..."), 0u) << text;
        EXPECT_EQ(text.substr(text.size() - std::string(c.said).size() - 1), std::string(c.said) + "\n") << text;
        EXPECT_EQ(takeCalls(), "");
        EXPECT_TRUE(databasesKept());
    }
}

TEST_F(PortupgradeVersionTest, AnOldPortupgradeIsUpgradedFromTheTreeAndItsDatabasesDropped)
{
    const struct {
        const char* origin;
        const char* portVersion;
    } cases[] = {
        {"ports-mgmt/portupgrade", "2.2.2.0"},
        {"sysutils/portupgrade", "2.4.6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        fs::remove_all(root.file("usr/ports/ports-mgmt"));
        fs::remove_all(root.file("usr/ports/sysutils"));
        root.write("var/db/pkg/pkgdb.db", "db\n");
        root.write("usr/ports/INDEX-7.db", "db\n");
        port(c.origin, "2", c.portVersion);
        Repository fresh;
        repository = fresh;
        installed("portupgrade", "2:2.2.1.9");
        test::LogCapture log(2);

        configurator->checkPortupgradeVersion();

        EXPECT_EQ(actions(), std::string("portupgrade [-P] [--] [") + c.origin + "]\n");
        EXPECT_TRUE(databasesGone());
        EXPECT_EQ(log.text().find("Checking portupgrade version..."), 0u) << log.text();
        EXPECT_NE(log.text().find("need to update\n"), std::string::npos) << log.text();
    }
}

TEST_F(PortupgradeVersionTest, ATreeAsOldAsTheInstalledOneFailsNamingBothVersions)
{
    port("ports-mgmt/portupgrade", "2", "2.2.1");
    installed("portupgrade", "2:2.1.0");
    error e;
    const std::string text = test::failureOf([&] { configurator->checkPortupgradeVersion(); }, &e);
    EXPECT_EQ(text, formatMessage("err_pupgr_port_old", "2:2.2.1", "2.2.2.0") + "\n");
    EXPECT_EQ(e.getClass(), error::e_system);
    EXPECT_EQ(e.getReportCode(), error::r_again);
    EXPECT_EQ(actions(), "");
    EXPECT_TRUE(databasesKept());
}

TEST_F(PortupgradeVersionTest, AFailingUpgradeOrAMissingPortPassesOnAndKeepsTheDatabases)
{
    installed("portupgrade", "2:2.1.0");
    EXPECT_EQ(test::failureOf([&] { configurator->checkPortupgradeVersion(); }),
              Messages::getMessage("err_pupgr_no_port") + "\n");

    port("ports-mgmt/portupgrade", "2", "2.2.2.0");
    tools.write("portupgrade.status", "1");
    takeCalls();
    EXPECT_NE(test::failureOf([&] { configurator->checkPortupgradeVersion(); }), "no failure");
    EXPECT_EQ(actions(), "portupgrade [-P] [--] [ports-mgmt/portupgrade]\n");
    EXPECT_TRUE(databasesKept());
}

// The upgrade is a package tool's run: a stop reaches portupgrade, which ends
// before the stop goes on, and the databases stay.
TEST_F(PortupgradeVersionTest, AStopReachesPortupgradeAndIsPassedOn)
{
    port("ports-mgmt/portupgrade", "2", "2.2.2.0");
    installed("portupgrade", "2:2.1.0");
    tools.write("portupgrade.trap", "");
    cancellation::reset();
    std::thread stopper([this] {
        for (int i = 0; i < 200 && tools.read("events").empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancellation::requestStop(0);
    });
    const std::string text = test::failureOf([&] { configurator->checkPortupgradeVersion(); });
    stopper.join();
    const bool stopped = cancellation::isStopped();
    cancellation::reset();

    EXPECT_TRUE(stopped);
    EXPECT_EQ(text, Messages::getMessage("user_canceled") + "\n");
    EXPECT_EQ(tools.read("events"), "portupgrade waiting\nportupgrade signalled\nportupgrade finished\n");
    EXPECT_TRUE(databasesKept());
}

} // namespace
