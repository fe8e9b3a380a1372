#include <memory>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/tee_log.h"
#include "configurators/yum_fixture.h"
#include "resolver/fixture_source.h"
#include "support/failure.h"
#include "support/stopped_run.h"

namespace {

using test::YumTest;

class YumReadinessTest : public YumTest {
protected:
    // A configurator on `vendor` `version` whose repository knows yum at
    // `installedYum` (none when empty) and answers `directYum` when asked
    // directly.
    struct Machine {
        Machine(const std::string& root, const std::string& vendor, const std::string& version,
                const std::string& installedYum, const std::string& directYum)
            : installed(&repository), sources(&repository),
              yum("", &sources, &repository, root)
        {
            if (!installedYum.empty())
                installed.brief.push_back(
                    [installedYum] { return test::makePackage("yum", installedYum, "noarch", 's'); });
            installed.answersDirectly = true;
            installed.installed["yum"] = directYum;
            repository.readBriefInfo();
            yum.opsys = Opsys("Linux", vendor, version, "x86_64", "");
        }
        Repository repository;
        test::FixtureSource installed;
        SourceManager sources;
        YumConfigurator yum;
    };

    void yumProgram(bool present)
    {
        if (present) {
            boost::filesystem::create_directories(root.file("usr/bin"));
            root.write("usr/bin/yum", "");
        } else {
            boost::filesystem::remove(root.file("usr/bin/yum"));
        }
    }
};

TEST_F(YumReadinessTest, WithoutADeclaredVersionYumMustBeThereAndOnCentOS5NewEnough)
{
    const std::string notFound = Messages::getMessage("err_yum_not_found") + "\n";
    const std::string tooOld = Messages::getMessage("err_yum_version_unsupported") + "\n";
    const std::string upgrade = "yum [-y] [install] [yum]\n";
    const struct {
        const char* vendor;
        const char* version;
        bool program;
        const char* installedYum;
        const char* directYum;
        const char* upgradeStatus;
        std::string failure;
        std::string calls;
    } cases[] = {
        {"CentOS", "5.0", true, "3.2.22", "3.2.22", "0", "no failure", ""},
        {"CentOS", "5.8", true, "3.2.19", "3.2.22", "0", "no failure", upgrade},
        {"CentOS", "5.8", true, "3.2.19", "3.2.19", "0", tooOld, upgrade},
        // A failed upgrade only warns: the version found afterwards decides.
        {"CentOS", "5.8", true, "3.2.19", "3.2.22", "1", "no failure", upgrade},
        {"CentOS", "5.8", true, "3.2.19", "3.2.19", "1", tooOld, upgrade},
        // No yum package known, the program there.
        {"CentOS", "5.8", true, "", "", "0", "no failure", ""},
        {"CentOS", "6.0", true, "3.2.19", "3.2.19", "0", "no failure", ""},
        {"CentOS", "4.9", true, "3.2.19", "3.2.19", "0", "no failure", ""},
        {"RedHat", "el5", true, "3.2.19", "3.2.19", "0", "no failure", ""},
        {"CloudLinux", "5.8", true, "3.2.19", "3.2.19", "0", "no failure", ""},
        {"CentOS", "6.0", false, "3.2.29", "3.2.29", "0", notFound, ""},
        {"CentOS", "5.8", false, "3.2.29", "3.2.29", "0", notFound, ""},
        {"RedHat", "el5", false, "", "", "0", notFound, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vendor) + " " + c.version + " " + c.installedYum + " " + c.directYum + " " +
                     c.upgradeStatus);
        ::unlink(tools.file("calls").c_str());
        tools.write("yum.status", c.upgradeStatus);
        yumProgram(c.program);
        Machine machine(root.path(), c.vendor, c.version, c.installedYum, c.directYum);
        errorreport::takeBuffer();
        test::LogCapture log(3);
        error e;
        EXPECT_EQ(test::failureOf([&] { machine.yum.checkYum(); }, &e), c.failure);
        EXPECT_EQ(calls(), c.calls);
        const std::string report = errorreport::takeBuffer();
        const bool warned = report.find("Warning: Attemt to update Yum utility failed.\n") != std::string::npos;
        EXPECT_EQ(warned, !c.calls.empty() && std::string(c.upgradeStatus) != "0") << report;
        if (c.failure == "no failure") {
            EXPECT_NE(log.text().find("Notice: seems yum is ready to use.\n"), std::string::npos);
            continue;
        }
        EXPECT_EQ(e.getClass(), error::e_system);
        EXPECT_EQ(e.getState(), error::s_stable);
        EXPECT_EQ(e.getSupport(), error::su_maybe);
        if (c.failure == tooOld) {
            EXPECT_NE(report.find(std::string("Yum version ") + c.directYum + " not supported\n"), std::string::npos)
                << report;
        }
    }
}

TEST_F(YumReadinessTest, AStopDuringTheUpgradeReachesYumWhichIsWaitedForAndEndsTheCheck)
{
    tools.write("yum.trap", "");
    yumProgram(true);
    Machine machine(root.path(), "CentOS", "5.8", "3.2.19", "3.2.22");
    const test::StoppedRun run = test::stoppedRun([this] { return !tools.read("events").empty(); },
                                                  [&] { machine.yum.checkYum(); });

    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.failure, Messages::getMessage("user_canceled") + "\n");
    EXPECT_EQ(tools.read("events"), "waiting\nsignalled\nfinished\n") << "ended by itself, after the grace";
}

TEST_F(YumReadinessTest, ADeclaredMinimalVersionIsAllThatCounts)
{
    yumProgram(false);
    const test::TempDir empty;
    const struct {
        const char* installedYum;
        bool installs;
    } cases[] = {
        {"3.2.29", false},
        {"3.4.3", false},
        {"3.2.28", true},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.installedYum);
        Machine machine(root.path(), "CentOS", "5.8", c.installedYum, c.installedYum);
        machine.sources.setYumSource(empty.path() + "/", "3.2.29");
        test::LogCapture log(3);
        const std::string failure = test::failureOf([&] { machine.yum.checkYum(); });
        // An empty directory holds no catalogue: the install gets as far as reading it.
        EXPECT_EQ(failure == "no failure", !c.installs) << failure;
        EXPECT_EQ(log.text().find(Messages::getMessage("process_update_yum")) != std::string::npos, c.installs);
        EXPECT_EQ(log.text().find("DEBUG: need install/upgrade yum.\n") != std::string::npos, c.installs);
        EXPECT_EQ(calls(), "");
    }
}

} // namespace
