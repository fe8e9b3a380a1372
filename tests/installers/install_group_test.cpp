#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/tee_log.h"
#include "installers/install_group_fixture.h"
#include "support/failure.h"
#include "support/option_like_names.h"
#include "progress/cancellation.h"
#include "system/opsys.h"

namespace {

using test::InstallGroupFixture;

class InstallGroupTest : public InstallGroupFixture {
protected:
    InstallGroupTest() { standInRpm("exit 0"); }

    // The failure report the group leaves in the error-report buffer.
    static std::string reportOf(const std::string& errorText, const std::string& commandLine, int returnCode,
                                const std::string& output)
    {
        return "Rpm failed to install packages:\nError: " + errorText + "\nCommand line: " + commandLine +
               "\nReturn code: " + std::to_string(returnCode) + "\nOutput:\n" + output + "\n";
    }
};

TEST_F(InstallGroupTest, CommandTextsKeepTheirForm)
{
    const std::string d = dir.path() + "/";
    struct Case {
        const char* what;
        bool debug;
        Opsys system;
        std::function<cpkgs_t()> group;
        std::vector<std::string> expected;
    };
    const Opsys plainSystem("Linux", "CentOS", "5.8", "x86_64", "");
    const Opsys fedora7("Linux", "FedoraCore", "7", "x86_64", "");
    const Case cases[] = {
        {"one rpm", false, plainSystem, [&] { return cpkgs_t{rpm("a", "1.0-1", d + "a.rpm")}; },
         {"rpm -U  --test " + d + "a.rpm ", "rpm -U " + d + "a.rpm "}},
        {"two rpms with --debug", true, plainSystem,
         [&] { return cpkgs_t{rpm("a", "1.0-1", d + "a.rpm"), rpm("b", "2-1", d + "b.rpm")}; },
         {"rpm -U -v  --test " + d + "a.rpm " + d + "b.rpm ", "rpm -U -v " + d + "a.rpm " + d + "b.rpm "}},
        {"kernels", false, plainSystem,
         [&] { return cpkgs_t{rpm("kernel", "5.1-1", d + "k1.rpm"), rpm("kernel", "5.2-1", d + "k2.rpm")}; },
         {"rpm -i  --test " + d + "k1.rpm " + d + "k2.rpm ", "rpm -i " + d + "k1.rpm " + d + "k2.rpm "}},
        {"kernel with --debug", true, plainSystem, [&] { return cpkgs_t{rpm("kernel", "5.1-1", d + "k1.rpm")}; },
         {"rpm -i -v  --test " + d + "k1.rpm ", "rpm -i -v " + d + "k1.rpm "}},
        {"quirk group", false, fedora7,
         [&] { return cpkgs_t{rpm("xml-commons-apis", "1.3.03-1", d + "x.rpm")}; },
         {"rpm -i  --test " + d + "x.rpm ", "rpm -i " + d + "x.rpm "}},
        {"lone remover", false, plainSystem, [&] { return cpkgs_t{repository.addRemoverFor("old-pkg")}; },
         {"rpm -e --allmatches  --test -- old-pkg", "rpm -e --allmatches -- old-pkg"}},
        {"lone remover with --debug", true, plainSystem, [&] { return cpkgs_t{repository.addRemoverFor("old")}; },
         {"rpm -e --allmatches -v  --test -- old", "rpm -e --allmatches -v -- old"}},
        {"script package", true, plainSystem, [&] { return cpkgs_t{script("app", "1.0-1", d + "ok.sh")}; },
         {"sh " + d + "ok.sh "}},
        // Only names the shell would read are quoted.
        {"file names the shell would read", false, plainSystem,
         [&] { return cpkgs_t{rpm("a", "1-1", d + "my a.rpm"), rpm("b", "1-1", d + "b$(x)'.rpm")}; },
         {"rpm -U  --test '" + d + "my a.rpm' '" + d + "b$(x)'\\''.rpm' ",
          "rpm -U '" + d + "my a.rpm' '" + d + "b$(x)'\\''.rpm' "}},
        {"a remover name the shell would read", false, plainSystem,
         [&] { return cpkgs_t{repository.addRemoverFor("perl(Foo)")}; },
         {"rpm -e --allmatches  --test -- 'perl(Foo)'", "rpm -e --allmatches -- 'perl(Foo)'"}},
    };
    dir.write("ok.sh", "exit 0\n");
    for (const Case& c : cases) {
        Options::instance().debug = c.debug;
        installer.system = c.system;
        cpkgs_t group = c.group();
        log.clear();

        EXPECT_NO_THROW(installer.installGroup(group)) << c.what;

        EXPECT_EQ(commandsRun(), c.expected) << c.what;
    }
    EXPECT_EQ(errorreport::bufferText(), "");
}

TEST_F(InstallGroupTest, AnOptionLikeRemovalIsRefusedBeforeRpmRuns)
{
    for (const char* name : {"-x", "--help", "--root"}) {
        SCOPED_TRACE(name);
        cpkgs_t group{repository.addRemoverFor(name)};
        EXPECT_EQ(test::failureOf([&] { installer.installGroup(group); }), test::optionLikeRefusal(name));
    }
    EXPECT_EQ(commandsRun(), std::vector<std::string>{});
}

TEST_F(InstallGroupTest, ProgressNamesWhatIsInstalledOrRemoved)
{
    cpkgs_t group{rpm("a", "1.0-1", dir.file("a.rpm")), rpm("b", "2-3", dir.file("b.rpm"))};
    installer.installGroup(group);
    EXPECT_NE(log.text().find("Installing the package a-1.0-1.noarch, b-2-3.noarch\n"), std::string::npos)
        << log.text();

    cpkgs_t removal{repository.addRemoverFor("old")};
    installer.installGroup(removal);
    EXPECT_NE(log.text().find("installPackages: removers found in installGroup, use 'rpm -e'\n"), std::string::npos);
    EXPECT_NE(log.text().find("Removing the package old\n"), std::string::npos) << log.text();
}

TEST_F(InstallGroupTest, QuirkNeedsTheOldSystemAndThatVeryPackage)
{
    struct Case {
        const char* vendor;
        const char* systemVersion;
        const char* name;
        const char* version;
        bool expected;
    };
    const Case cases[] = {
        {"FedoraCore", "7", "xml-commons-apis", "1.3.03-4", true},
        {"FedoraCore", "7", "xml-commons-apis", "1.3.04-1", false},
        {"FedoraCore", "7", "xml-commons", "1.3.03-1", false},
        {"FedoraCore", "8", "xml-commons-apis", "1.3.03-1", false},
        {"Fedora", "7", "xml-commons-apis", "1.3.03-1", false},
    };
    for (const Case& c : cases) {
        installer.system = Opsys("Linux", c.vendor, c.systemVersion, "i386", "");
        cpkgs_t group{rpm(c.name, c.version, dir.file("x.rpm"))};
        log.clear();
        EXPECT_EQ(installer.isRpmInstallQuirk(group), c.expected) << c.vendor << c.systemVersion << c.name << c.version;
        EXPECT_EQ(log.text().find("Notice: install xml-commons-apis-1.3.03 with rpm -i flag\n") != std::string::npos,
                  c.expected);
    }
}

// The failures that stop a group, with their codes and what ran before them.
TEST_F(InstallGroupTest, FailuresCarryTheirCodesAndStopEarly)
{
    const std::string d = dir.path() + "/";
    dir.write("fails.sh", "echo script says no\nexit 3\n");
    struct Case {
        const char* what;
        std::string rpmBody;
        std::function<cpkgs_t()> group;
        std::string text;
        int codes[4];
        std::vector<std::string> commands;
    };
    const Case cases[] = {
        {"kernel beside another package", "exit 0",
         [&] { return cpkgs_t{rpm("kernel", "5-1", d + "k.rpm"), rpm("a", "1-1", d + "a.rpm")}; },
         Messages::getMessage("err_kernel_depsproblem"), {5, 1, 1, 3}, {}},
        {"failing test run", "case \"$*\" in *--test*) echo conflicts >&2; exit 1;; esac",
         [&] { return cpkgs_t{rpm("a", "1-1", d + "a.rpm")}; }, Messages::getMessage("err_installation_stopped"),
         {5, 1, 2, 3}, {"rpm -U  --test " + d + "a.rpm "}},
        {"failing real run", "case \"$*\" in *--test*) exit 0;; esac; exit 2",
         [&] { return cpkgs_t{rpm("a", "1-1", d + "a.rpm")}; }, Messages::getMessage("err_inst_rpms_cmd"),
         {4, 1, 3, 3}, {"rpm -U  --test " + d + "a.rpm ", "rpm -U " + d + "a.rpm "}},
        {"two script packages", "exit 0",
         [&] { return cpkgs_t{script("s", "1-1", d + "ok.sh"), script("t", "1-1", d + "ok.sh")}; },
         Messages::getMessage("err_inst_msh"), {5, 1, 1, 3}, {}},
        {"failing script", "exit 0", [&] { return cpkgs_t{script("s", "1-1", d + "fails.sh")}; },
         "An error occurred during installation of the s-1-1.noarch package.", {6, 1, 3, 3}, {"sh " + d + "fails.sh "}},
        {"unknown kind", "exit 0",
         [&] { return cpkgs_t{own(new Package("plain", "1-1"), d + "plain.deb")}; },
         Messages::getMessage("err_unkn_pkgtype"), {3, 1, 1, 3}, {}},
    };
    for (const Case& c : cases) {
        standInRpm(c.rpmBody);
        cpkgs_t group = c.group();
        log.clear();
        try {
            installer.installGroup(group);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const error& e) {
            EXPECT_EQ(e.getText(), c.text + "\n") << c.what;
            EXPECT_EQ(e.getClass(), c.codes[0]) << c.what;
            EXPECT_EQ(e.getReportCode(), c.codes[1]) << c.what;
            EXPECT_EQ(e.getState(), c.codes[2]) << c.what;
            EXPECT_EQ(e.getSupport(), c.codes[3]) << c.what;
        }
        EXPECT_EQ(commandsRun(), c.commands) << c.what;
        for (const Package* package : group)
            EXPECT_EQ(package->getType(), 'b') << c.what;
        errorreport::takeBuffer();
    }
}

TEST_F(InstallGroupTest, FailingTestRunReportsItsCommandAndOutput)
{
    standInRpm("case \"$*\" in *--test*) echo 'a conflicts with b' >&2; exit 1;; esac");
    cpkgs_t group{rpm("a", "1-1", dir.file("a.rpm"))};

    EXPECT_THROW(installer.installGroup(group), error);

    EXPECT_EQ(calls(), "-U --test " + dir.file("a.rpm") + "\n");
    EXPECT_EQ(errorreport::bufferText(), reportOf("Installation will not continue\n",
                                                  "rpm -U  --test " + dir.file("a.rpm") + " ", 1,
                                                  "a conflicts with b\n"));
}

TEST_F(InstallGroupTest, FailingRealRunReportsOnlyItsOwnOutput)
{
    standInRpm("echo \"said $*\"; case \"$*\" in *--test*) exit 0;; esac; exit 4");
    cpkgs_t group{rpm("a", "1-1", dir.file("a.rpm"))};

    EXPECT_THROW(installer.installGroup(group), error);

    EXPECT_EQ(errorreport::bufferText(),
              reportOf("An error occurred during installation of packages.\n", "rpm -U " + dir.file("a.rpm") + " ", 4,
                       "said -U " + dir.file("a.rpm") + "\n"));
}

TEST_F(InstallGroupTest, FailuresBeforeAnyCommandReportNoCommand)
{
    dir.write("ok.sh", "exit 0\n");
    cpkgs_t group{script("s", "1-1", dir.file("ok.sh")), script("t", "1-1", dir.file("ok.sh"))};

    EXPECT_THROW(installer.installGroup(group), error);

    EXPECT_EQ(errorreport::bufferText(),
              reportOf("Unable to install a shell-based package because of dependency cycle.\n", "", -1, ""));
}

TEST_F(InstallGroupTest, FailingScriptIsLoggedAndReported)
{
    dir.write("fails.sh", "echo script says no\nexit 3\n");
    cpkgs_t group{script("s", "1-1", dir.file("fails.sh"))};

    EXPECT_THROW(installer.installGroup(group), error);

    EXPECT_NE(log.text().find("Failed to install " + dir.file("fails.sh") + " \n"), std::string::npos) << log.text();
    EXPECT_EQ(errorreport::bufferText(),
              reportOf("An error occurred during installation of the s-1-1.noarch package.\n",
                       "sh " + dir.file("fails.sh") + " ", 3, "script says no\n"));
}

TEST_F(InstallGroupTest, KernelMixedWithOtherPackagesReportsNothing)
{
    cpkgs_t group{rpm("kernel", "5-1", dir.file("k.rpm")), rpm("a", "1-1", dir.file("a.rpm"))};

    EXPECT_THROW(installer.installGroup(group), error);

    EXPECT_EQ(calls(), "");
    EXPECT_EQ(errorreport::bufferText(), "");
}

TEST_F(InstallGroupTest, UnknownKindIsLogged)
{
    cpkgs_t group{own(new Package("plain", "1-1"), dir.file("plain.deb"))};

    EXPECT_THROW(installer.installGroup(group), error);

    EXPECT_NE(log.text().find("First package in install group is unknown type, can't install it (plain-1-1.noarch)\n"),
              std::string::npos)
        << log.text();
}

TEST_F(InstallGroupTest, CommandThatCannotRunGetsTheExecutionLine)
{
    // Exit code 255 is one the runner refuses itself.
    standInRpm("exit 255");
    cpkgs_t group{rpm("a", "1-1", dir.file("a.rpm"))};

    try {
        installer.installGroup(group);
        FAIL() << "no error";
    } catch (const error& e) {
        ASSERT_EQ(e.lines().size(), 2u) << e.getText();
        EXPECT_EQ(e.lines().back(), "Failed to execute a package installation command.");
        EXPECT_EQ(e.getClass(), error::e_system);
        EXPECT_EQ(e.getState(), error::s_unsure);
        EXPECT_EQ(errorreport::bufferText(), reportOf(e.getText(), "rpm -U  --test " + dir.file("a.rpm") + " ", -1, ""));
    }
}

TEST_F(InstallGroupTest, StopInProgressAddsNeitherLineNorReport)
{
    standInRpm("sleep 1");
    cpkgs_t group{rpm("a", "1-1", dir.file("a.rpm"))};
    cancellation::requestStop(SIGTERM);

    try {
        installer.installGroup(group);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), Messages::getMessage("user_canceled") + "\n");
    }
    EXPECT_EQ(commandsRun().size(), 1u);
    EXPECT_EQ(errorreport::bufferText(), "");
}

TEST_F(InstallGroupTest, RemoverWithoutObsoleteIsAnInternalError)
{
    Package* placeholder = own(new Package("dummy", "0.0"), "dummy");
    placeholder->setType('d');
    cpkgs_t group{placeholder};

    try {
        installer.installGroup(group);
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.getClass(), error::e_internal);
        EXPECT_NE(e.getText().find("486"), std::string::npos) << e.getText();
    }
    EXPECT_EQ(calls(), "");
}

// A remover beside other packages goes to the one rpm transaction, not to
// the rpm command.
TEST_F(InstallGroupTest, RemoverBesideOthersGoesToTheTransaction)
{
    cpkgs_t group{repository.addRemoverFor("old"), rpm("a", "1-1", dir.file("a.rpm"))};

    EXPECT_THROW(installer.installGroup(group), error);

    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(commandsRun().empty());
    EXPECT_EQ(errorreport::bufferText().find("Rpm failed to install packages:"), std::string::npos);
}

} // namespace
