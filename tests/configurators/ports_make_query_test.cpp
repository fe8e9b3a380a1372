#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "configurators/ports_fixture.h"
#include "support/log_capture.h"

namespace {

class PortsMakeQueryTest : public test::PortsTest {};

TEST_F(PortsMakeQueryTest, NullRepositoryIsAnInternalError)
{
    try {
        BSDPortsConfigurator configurator(nullptr, nullptr, PortsOverride(), &sources, fetcher, nullptr, root.path());
        FAIL() << "constructed without a repository";
    } catch (const error& e) {
        EXPECT_EQ(error::e_internal, e.getClass());
    }
}

TEST_F(PortsMakeQueryTest, PortsDirFollowsPortsdirThenMakeThenTheDefault)
{
    const std::string tree = root.file("srv/ports");
    boost::filesystem::create_directories(tree);

    // Make is asked only when PORTSDIR says nothing (and, with sites given,
    // not for MASTER_SITE_OVERRIDE).
    PortsOverride sites;
    sites.distfiles = "http://d.example/";
    ::setenv("PORTSDIR", (tree + "//").c_str(), 1);
    makeVar("*", "PORTSDIR", root.file("from-make"));
    EXPECT_EQ(tree, makeConfigurator(sites)->portsdir);
    EXPECT_EQ("", takeCalls());

    ::setenv("PORTSDIR", "", 1);
    EXPECT_EQ(root.file("from-make"), makeConfigurator(sites)->portsdir);
    EXPECT_EQ("make {" + root.path() + "} [-V] [PORTSDIR] [.MAIN]\n", takeCalls());

    boost::filesystem::remove(tools.file("make.vars"));
    ::unsetenv("PORTSDIR");
    EXPECT_EQ(root.file("usr/ports"), makeConfigurator()->portsdir);
}

TEST_F(PortsMakeQueryTest, RunsMakeInTheDirectoryOrInTheRoot)
{
    const std::string port = root.file("usr/ports/dravik/port");
    boost::filesystem::create_directories(port);
    makeVar(port, "PKGNAME", "port-1.0");
    makeVar(root.path(), "PKGNAME", "at-root");
    auto configurator = makeConfigurator();
    takeCalls();

    const struct {
        std::string directory;
        std::string value;
        std::string ranIn;
    } cases[] = {
        {port, "port-1.0", port},
        {"", "at-root", root.path()},
        {root.file("missing"), "at-root", root.path()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, configurator->getMakeVar(c.directory, "PKGNAME")) << c.directory;
        EXPECT_EQ("make {" + c.ranIn + "} [-V] [PKGNAME] [.MAIN]\n", takeCalls()) << c.directory;
    }
}

TEST_F(PortsMakeQueryTest, HostileNamesReachMakeAsOneWordEach)
{
    const std::string marker = root.file("ran");
    const std::string port = root.file("a b'c$(touch " + marker + ")`touch " + marker + "`;x");
    boost::filesystem::create_directories(port);
    const std::string name = "VAR'$(touch " + marker + ") ; touch " + marker;
    makeVar(port, name, "answer");
    auto configurator = makeConfigurator();
    takeCalls();

    EXPECT_EQ("answer", configurator->getMakeVar(port, name));
    EXPECT_EQ("make {" + port + "} [-V] [" + name + "] [.MAIN]\n", takeCalls());
    EXPECT_FALSE(boost::filesystem::exists(marker));
}

TEST_F(PortsMakeQueryTest, EmptyAnswerAndFailureGiveAnEmptyValue)
{
    auto configurator = makeConfigurator();
    {
        test::LogCapture log(2);
        EXPECT_EQ("", configurator->getMakeVar("", "UNSET"));
        EXPECT_NE(std::string::npos, log.text().find("getMakeVar: UNSET=''")) << log.text();
    }
    tools.write("make-V.status", "2");
    {
        test::LogCapture log(2);
        EXPECT_EQ("", configurator->getMakeVar("", "UNSET"));
        EXPECT_NE(std::string::npos, log.text().find("getMakeVar: ERROR: ")) << log.text();
        EXPECT_EQ(std::string::npos, log.text().find("getMakeVar: UNSET=")) << log.text();
    }
}

} // namespace
