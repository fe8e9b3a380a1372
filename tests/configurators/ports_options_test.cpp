#include <fstream>
#include <map>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "packages/package.h"
#include "ports_fixture.h"
#include "support/log_capture.h"

namespace {

namespace fs = boost::filesystem;

typedef std::map<std::string, BSDPortsConfigurator::PortOptions> Requests;

class PortsOptionsTest : public test::PortsTest {
protected:
    PortsOptionsTest() { fs::create_directories(root.file("var/db/ports")); }

    // A port of the tree whose make reports `options` as its OPTIONS.
    void port(const std::string& origin, const std::string& options)
    {
        const std::string dir = root.file("usr/ports/" + origin);
        fs::create_directories(dir);
        root.write("usr/ports/" + origin + "/Makefile", "# a port\n");
        const std::string name = fs::path(origin).filename().string();
        makeVar(dir, "PORTNAME", name);
        makeVar(dir, "PORTVERSION", "1.0");
        makeVar(dir, "PORTREVISION", "1");
        makeVar(dir, "PORTEPOCH", "0");
        makeVar(dir, "OPTIONSFILE", optionsFile(origin));
        makeVar(dir, "PKGNAME", name + "-1.0_1");
        makeVar(dir, "OPTIONS", options);
    }
    std::string optionsFile(const std::string& origin) const
    {
        return root.file("var/db/ports/" + fs::path(origin).filename().string() + "/options");
    }
    // The options file as "NAME=on NAME=off ...", "none" when there is no file.
    std::string written(const std::string& origin) const
    {
        std::ifstream in(optionsFile(origin).c_str());
        if (!in)
            return "none";
        std::string result;
        std::string line;
        while (std::getline(in, line)) {
            const std::string value = line.compare(0, 5, "WITH_") == 0      ? "on"
                                      : line.compare(0, 8, "WITHOUT_") == 0 ? "off"
                                                                            : "";
            if (value.empty())
                continue;
            const std::size_t start = value == "on" ? 5 : 8;
            result += (result.empty() ? "" : " ") + line.substr(start, line.find('=') - start) + "=" + value;
        }
        return result;
    }
};

TEST_F(PortsOptionsTest, DefaultsInLowerCaseUnderTheRequestedValues)
{
    const struct {
        const char* options;
        const char* expected;
        bool warned;
    } cases[] = {
        {"A \"with a\" ON B 'the b' Off", "A=on B=on C=on", false},
        {"", "B=on C=on", false},
        {"A \"unclosed ON", "B=on C=on", true},
        {"A \"a\" ON B \"b\"", "B=on C=on", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        fs::remove_all(root.file("var/db/ports/foo"));
        fs::remove(tools.file("make.vars"));
        port("www/foo", c.options);
        auto configurator = makeConfigurator();
        test::LogCapture log(0);
        configurator->setPortsOptions({{"www/foo", {{"B", "on"}, {"C", "on"}}}});
        EXPECT_EQ(written("www/foo"), c.expected);
        const std::string warning =
            Messages::getMessage("err_read_port_options") + root.file("usr/ports/www/foo") + "\n";
        EXPECT_EQ(log.text().find(warning) != std::string::npos, c.warned) << log.text();
    }
}

TEST_F(PortsOptionsTest, AnOldMysqlServerTurnsMysql5OffUnlessTheConfiguratorIsInstalled)
{
    const struct {
        const char* server;
        bool configuratorInstalled;
        const char* expected;
    } cases[] = {
        {"4.1.22", false, "MYSQL5=off"},
        {"4.1.22", true, "MYSQL5=on"},
        {"5.0.51", false, "MYSQL5=on"},
        {"", false, "MYSQL5=on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server) + (c.configuratorInstalled ? " with the configurator" : ""));
        Repository installedHere;
        if (*c.server)
            test::addInstalled(installedHere, "mysql-server", c.server);
        if (c.configuratorInstalled)
            test::addInstalled(installedHere, "hqt-mysql-configurator", "1.0");
        fs::remove(tools.file("make.vars"));
        port("dravik/hqt-mysql-configurator", "MYSQL5 \"MySQL 5\" OFF");
        std::unique_ptr<BSDPortsConfigurator> configurator(
            new BSDPortsConfigurator(&installedHere, nullptr, PortsOverride(), &sources, fetcher, nullptr, root.path()));
        test::LogCapture log(3);
        configurator->setPortsOptions({{"dravik/hqt-mysql-configurator", {{"MYSQL5", "on"}}}});
        EXPECT_EQ(written("dravik/hqt-mysql-configurator"), c.expected);
        const bool turnedOff = std::string(c.expected) == "MYSQL5=off";
        EXPECT_EQ(log.text().find("Notice: set in hqt-mysql-configurator MYSQL5=off because mysql-server-4.1.22") !=
                      std::string::npos,
                  turnedOff)
            << log.text();
        EXPECT_EQ(log.text().find("debug: options in hqt-mysql-configurator unchanged.\n") != std::string::npos,
                  !turnedOff);
    }
}

TEST_F(PortsOptionsTest, AMissingPortIsSkippedAndAFailingOneOnlyWarns)
{
    port("dravik/bad", "");
    port("www/foo", "");
    auto configurator = makeConfigurator();
    test::LogCapture log(0);
    configurator->setPortsOptions({{"aaa/missing", {{"A", "on"}}},
                                   {"dravik/bad", {{"A", "maybe"}}},
                                   {"www/foo", {{"A", "off"}}}});
    EXPECT_EQ(written("aaa/missing"), "none");
    EXPECT_EQ(written("dravik/bad"), "none");
    EXPECT_EQ(written("www/foo"), "A=off");
    EXPECT_NE(log.text().find(Messages::getMessage("err_set_port_options") + root.file("usr/ports/dravik/bad") +
                              "\n("),
              std::string::npos)
        << log.text();
    EXPECT_EQ(log.text().find("aaa/missing"), std::string::npos);
}

TEST_F(PortsOptionsTest, NoRequestsOnlyLeaveANotice)
{
    auto configurator = makeConfigurator();
    takeCalls();
    test::LogCapture log(3);
    configurator->setPortsOptions(Requests());
    EXPECT_EQ(log.text(), "BSDPortsConfigurator::setPortsOptions: arg 'opts' is empty\n");
    EXPECT_EQ(takeCalls(), "");
}

} // namespace
