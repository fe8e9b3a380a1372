#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/tee_log.h"
#include "installers/installer.h"
#include "installers/rpm_transaction_program.h"
#include "packages/shell_output.h"
#include "progress/cancellation.h"
#include "progress/child_reaper.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "support/killed_parent.h"
#include "support/log_capture.h"
#include "support/process_group.h"
#include "support/temp_dir.h"

using test::shellOutput;

namespace {

class BareInstaller : public Installer {
public:
    explicit BareInstaller(Repository* repository) : Installer(repository, nullptr, nullptr, nullptr) {}
    cpkgs_t& resolveAll() override { return installList; }
};

// Real transactions on a private rpm database (under a HOME of the test's own),
// with toy packages that own no files, built at test time.
class RpmTransactionTest : public ::testing::Test {
protected:
    RpmTransactionTest() : source(&repository), installer(&repository)
    {
        Messages::setLocale("en_US");
        RpmTransactionProgram::path = BRIM_RPM_TRANSACTION_PROGRAM;
        const char* home = std::getenv("HOME");
        savedHome = home ? home : "";
        ::mkdir(dir.file("home").c_str(), 0700);
        ::setenv("HOME", dir.file("home").c_str(), 1);
        // Scriptlets make packages require /bin/sh, which the private database
        // must provide.
        shellProvider = package("shell", "1", "Provides: /bin/sh\n");
        errorreport::takeBuffer();
    }
    ~RpmTransactionTest() override
    {
        ::setenv("HOME", savedHome.c_str(), 1);
        cancellation::reset();
        errorreport::takeBuffer();
    }

    // The file of noarch package `name`-`version`-1 with the extra spec lines
    // `extra` (tags, then scriptlet sections); buildAll makes it.
    std::string package(const std::string& name, const std::string& version, const std::string& extra = "")
    {
        pendingSpecs += " " + dir.write(name + "-" + version + ".spec",
                                        "Name: " + name + "\nVersion: " + version +
                                            "\nRelease: 1\nSummary: t\nLicense: none\nBuildArch: noarch\n" +
                                            extra + "\n%description\nt\n%files\n");
        return dir.file("top/RPMS/noarch/" + name + "-" + version + "-1.noarch.rpm");
    }
    // Builds every package asked for so far, in one rpmbuild (each start costs
    // most of a second), and installs `files` (and the shell provider).
    void buildAndInstall(const std::string& files = "")
    {
        shellOutput("rpmbuild -bb --quiet --define '_topdir " + dir.file("top") + "'" + pendingSpecs + " 2>&1");
        rpm("-i --justdb --nodeps " + shellProvider);
        if (!files.empty())
            rpm("-i " + files);
    }
    std::string rpm(const std::string& arguments) { return shellOutput("rpm " + arguments + " 2>&1"); }
    // What the private database holds, sorted, the shell provider left out.
    std::string installedPackages()
    {
        return shellOutput("rpm -qa --qf '%{NAME}-%{VERSION}\\n' | grep -v '^shell-' | sort | tr '\\n' ' '");
    }

    Package* installed(const std::string& name, const std::string& version)
    {
        Package* package = test::makePackage(name, version + "-1", "noarch", 's');
        package->addProvide(name + " = " + version + "-1");
        return source.add(package);
    }
    Package* offered(const std::string& name, const std::string& version, const std::string& file)
    {
        Package* package = test::makePackage(name, version + "-1", "noarch", 'u');
        package->addProvide(name + " = " + version + "-1");
        package->setFileName(file);
        return source.add(package);
    }

    // Runs the group; the error it raises, or none.
    std::string install(cpkgs_t group, error* raised = nullptr)
    {
        try {
            installer.installWithRpmTransaction(group);
            return std::string();
        } catch (const error& e) {
            if (raised)
                *raised = e;
            return e.getText();
        }
    }

    test::TempDir dir;
    std::string savedHome;
    std::string pendingSpecs;
    std::string shellProvider;
    Repository repository;
    test::FixtureSource source;
    BareInstaller installer;
};

const std::string failed = "An error occurred during installation of packages.\n";

TEST_F(RpmTransactionTest, RemovesAndUpgradesInOneTransaction)
{
    const std::string old = package("old", "1.0");
    const std::string keep = package("keep", "1.0");
    Package* upgrade = offered("keep", "2.0", package("keep", "2.0"));
    buildAndInstall(old + " " + keep);
    installed("old", "1.0");
    installed("keep", "1.0");
    Package* remover = repository.addRemoverFor("old");
    test::LogCapture log(1);

    EXPECT_EQ(install({remover, upgrade}), "");

    EXPECT_EQ(installedPackages(), "keep-2.0 ");
    const std::string text = log.text();
    EXPECT_NE(text.find("Installing the following packages:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("package keep-2.0-1.noarch\n"), std::string::npos) << text;
    const std::string::size_type committing = text.find("Committing changes...\n");
    const std::string::size_type ok = text.find("Installation with rpm transaction OK\n");
    ASSERT_NE(committing, std::string::npos) << text;
    EXPECT_NE(text.find("keep-2.0-1.noarch", committing), std::string::npos) << "librpm's progress labels\n" << text;
    EXPECT_GT(ok, committing) << text;
    EXPECT_NE(errorreport::bufferText().find("Committing changes...\n"), std::string::npos)
        << "the relayed output is kept for the error report";
}

TEST_F(RpmTransactionTest, RemoverErasesEveryInstalledVersionOfTheName)
{
    buildAndInstall(package("multi", "1.0") + " " + package("multi", "2.0") + " " + package("other", "1.0"));
    installed("multi", "1.0");
    installed("multi", "2.0");
    installed("other", "1.0");
    ASSERT_EQ(installedPackages(), "multi-1.0 multi-2.0 other-1.0 ");

    EXPECT_EQ(install({repository.addRemoverFor("multi")}), "");

    EXPECT_EQ(installedPackages(), "other-1.0 ");
}

TEST_F(RpmTransactionTest, RemoverOfNothingInstalledStillChecksAndRuns)
{
    buildAndInstall(package("other", "1.0"));
    installed("other", "1.0");
    test::LogCapture log(1);

    EXPECT_EQ(install({repository.addRemoverFor("ghost")}), "");

    EXPECT_NE(log.text().find("Committing changes...\n"), std::string::npos) << log.text();
    EXPECT_EQ(installedPackages(), "other-1.0 ");
}

// A package that cannot be read or installed ends the program with its error
// line; the installer sees only the failed exit.
TEST_F(RpmTransactionTest, FailuresInTheProgramReachTheLogAndFailTheGroup)
{
    const std::string keep = package("keep", "1.0");
    const std::string needy = package("needy", "1.0", "Requires: absent-capability\n");
    buildAndInstall(keep);
    installed("keep", "1.0");
    const std::string garbage = dir.write("garbage-1.0-1.noarch.rpm", "not a package\n");
    const std::string missing = dir.file("missing-1.0-1.noarch.rpm");
    struct Case {
        std::string file;
        std::string shown;
    } cases[] = {
        {garbage, "ERROR: Unable to install the package " + garbage +
                      " because reading the package header failed.\n"},
        {missing, "ERROR: Unable to install the package " + missing + " because opening package file failed.\n"},
        {needy, "absent-capability is needed by needy-1.0-1.noarch"},
        {needy, "ERROR: Failed to install packages:\nBrimcore Installer could not resolve package dependencies.\n"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        test::LogCapture log(1);
        error raised;
        EXPECT_EQ(install({repository.addRemoverFor("keep"), offered("case" + std::to_string(++number), "1.0", c.file)}, &raised), failed);
        EXPECT_EQ(raised.getClass(), error::e_packages);
        EXPECT_NE(log.text().find(c.shown), std::string::npos) << log.text();
        EXPECT_EQ(log.text().find("Committing changes..."), std::string::npos) << log.text();
        EXPECT_EQ(installedPackages(), "keep-1.0 ") << "nothing was removed";
    }
}

TEST_F(RpmTransactionTest, OutputWrittenJustBeforeTheEndIsRelayed)
{
    // Far more than one read of the relay, written as the transaction ends.
    const std::string loud = package("loud", "1.0",
                                   "%posttrans\nfor i in $(seq 400); do echo \"posttrans line $i of the loud "
                                   "package\"; done\necho 'the very last line'\n");
    buildAndInstall();
    test::LogCapture log(1);

    EXPECT_EQ(install({repository.addRemoverFor("ghost"), offered("loud", "1.0", loud)}), "");

    const std::string text = log.text();
    EXPECT_NE(text.find("posttrans line 400 of the loud package\nthe very last line\n"), std::string::npos);
    EXPECT_GT(text.find("Installation with rpm transaction OK"), text.find("the very last line"));
}

// The stop reaches the scriptlet, which fails, and the program, which finishes
// its transaction: it is never killed half-way, and nothing of it is left.
TEST_F(RpmTransactionTest, StopRequestEndsASlowScriptletWithinSeconds)
{
    const std::string started = dir.file("pre-started");
    const std::string slow = package("slow", "1.0",
                                   "%pre\necho $$ > " + started + ".tmp && mv " + started + ".tmp " + started +
                                       "\nexec sleep 30\n");
    buildAndInstall();
    const int savedGrace = ChildReaper::stopGraceMs;
    ChildReaper::stopGraceMs = 100;
    std::chrono::steady_clock::time_point requested;
    std::thread stopper([&] {
        for (int i = 0; i < 400 && ::access(started.c_str(), F_OK) != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        requested = std::chrono::steady_clock::now();
        cancellation::requestStop(SIGINT);
    });
    test::LogCapture log(3);

    error raised;
    const std::string text = install({repository.addRemoverFor("ghost"), offered("slow", "1.0", slow)}, &raised);
    const auto ended = std::chrono::steady_clock::now();
    stopper.join();
    ChildReaper::stopGraceMs = savedGrace;
    const pid_t scriptlet = std::atoi(dir.read("pre-started").c_str());

    EXPECT_EQ(raised.getClass(), error::e_user) << text;
    EXPECT_EQ(text, Messages::getMessage("user_canceled") + "\n");
    EXPECT_LT(ended - requested, std::chrono::seconds(10)) << "the scriptlet sleeps 30 s";
    ASSERT_GT(scriptlet, 0);
    EXPECT_FALSE(test::isRunning(scriptlet));
    EXPECT_NE(log.text().find("DEBUG: send SIGINT to child process"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find("SIGKILL"), std::string::npos) << log.text();
    EXPECT_EQ(installedPackages(), "");
}

// The installer is killed while the program runs the transaction: the program
// finishes it alone, with the scriptlets that write once the pipe is broken.
TEST_F(RpmTransactionTest, TransactionFinishesWhenTheInstallerIsKilled)
{
    const std::string started = dir.file("pre-started");
    const std::string slow = package("slow", "1.0", "%pre\ntouch " + started + "\nsleep 2\n");
    const std::string late = package("late", "1.0",
                                     "Requires: slow\n%pre\necho 'pre of late'\necho 'pre of late' >&2\n"
                                     "%post\necho 'post of late'\n");
    buildAndInstall();
    const cpkgs_t group = {repository.addRemoverFor("ghost"), offered("late", "1.0", late),
                           offered("slow", "1.0", slow)};

    const test::OrphanedRun run = test::killParentMidRun([&] { install(group); },
                                                         [&] { return ::access(started.c_str(), F_OK) == 0; }, 60);

    ASSERT_TRUE(run.started);
    ASSERT_TRUE(run.grouped);
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(installedPackages(), "late-1.0 slow-1.0 ");
}

// The relay and the judging of the end, with stand-in programs.
class RpmTransactionRelayTest : public RpmTransactionTest {
protected:
    void useProgram(const std::string& script)
    {
        RpmTransactionProgram::path = dir.write("program", "#!/bin/sh\n" + script);
        ::chmod(RpmTransactionProgram::path.c_str(), 0755);
    }
};

TEST_F(RpmTransactionRelayTest, ProgramGetsTheRemovalsAndFilesInGroupOrder)
{
    useProgram("echo \"$@\"\n");
    installed("old", "1.0");
    installed("old", "1.1");
    installed("gone", "2");
    Package* first = offered("first", "1", "/srv/first-1-1.noarch.rpm");
    Package* second = offered("second", "1", "/srv/second-1-1.noarch.rpm");
    test::LogCapture log(1);

    EXPECT_EQ(install({first, repository.addRemoverFor("old"), repository.addRemoverFor("ghost"), second,
                       repository.addRemoverFor("gone")}),
              "");

    EXPECT_NE(log.text().find("--locale " + Messages::getLocale() +
                              " --add /srv/first-1-1.noarch.rpm --remove old --remove old"
                              " --add /srv/second-1-1.noarch.rpm --remove gone\n"),
              std::string::npos)
        << log.text();
}

TEST_F(RpmTransactionRelayTest, ExitStatusDecides)
{
    struct Case {
        std::string script;
        std::string raised;
    } cases[] = {
        {"echo fine\nexit 0\n", ""},
        {"echo 'ERROR: whatever'\nexit 1\n", failed},
        {"exit 3\n", failed},
        {"kill -KILL $$\n", "An error occurred during execution of an RPM transaction:\n"
                            "an unhandled signal was received from the system.\n"},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        useProgram(c.script);
        test::LogCapture log(1);
        const std::string name = "p" + std::to_string(++number);
        EXPECT_EQ(install({offered(name, "1", "/srv/" + name + "-1-1.noarch.rpm")}), c.raised);
        EXPECT_EQ(log.text().find("Installation with rpm transaction OK") != std::string::npos, c.raised.empty());
    }
}

TEST_F(RpmTransactionRelayTest, MissingProgramFailsTheGroup)
{
    RpmTransactionProgram::path = dir.file("no-such-program");
    test::LogCapture log(1);

    EXPECT_EQ(install({offered("p", "1", "/srv/p-1-1.noarch.rpm")}), failed);

    EXPECT_NE(log.text().find(dir.file("no-such-program") + ": "), std::string::npos) << log.text();
}

} // namespace
