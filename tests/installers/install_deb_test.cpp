#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "catalogue/build.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/tee_log.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "components/system_package_lookup.h"
#include "components/tree_fixture.h"
#include "installers/apt_source_state.h"
#include "installers/install_deb.h"
#include "progress/cancellation.h"
#include "progress/products_progress.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "sources/system_reader_env.h"
#include "support/failure.h"
#include "support/file_lock_holder.h"
#include "support/temp_dir.h"

namespace {

const std::string standIns = BRIM_DEB_STAND_INS;

const std::string prefix = "DEBIAN_FRONTEND=noninteractive LANG=C apt-get --assume-yes --show-upgraded --purge "
                           "--no-reinstall -o Dpkg::options::=--force-confdef "
                           "-o Dpkg::options::=--force-confold -o Acquire::Retries=3  -t 'bookworm*' ";

// What the stand-in apt-get sees of that prefix, one argument in brackets each.
const std::string prefixArgs = "apt-get [--assume-yes] [--show-upgraded] [--purge] [--no-reinstall] [-o] "
                               "[Dpkg::options::=--force-confdef] [-o] [Dpkg::options::=--force-confold] [-o] "
                               "[Acquire::Retries=3] [-t] [bookworm*]";

class AptConfigurator : public SystemPackageLookup, public AptSourceState {
public:
    Package* findSystemPackage(const std::string&) override { return nullptr; }
    void reconfigureSources() override {}
    bool cdromSourceSeen() const override { return cdrom; }

    bool cdrom = false;
};

class OtherConfigurator : public SystemPackageLookup {
public:
    Package* findSystemPackage(const std::string&) override { return nullptr; }
    void reconfigureSources() override {}
};

std::string commandPath(const std::string& program)
{
    std::string found;
    if (FILE* out = ::popen(("command -v " + program).c_str(), "r")) {
        char line[4096];
        if (std::fgets(line, sizeof line, out))
            found = line;
        ::pclose(out);
    }
    if (!found.empty() && found.back() == '\n')
        found.pop_back();
    return found;
}

// "type name version [arch]", or "d -name" for a remover.
std::vector<std::string> described(const cpkgs_t& list)
{
    std::vector<std::string> out;
    for (const Package* p : list) {
        if (p->getType() == 'd' && p->getObsolete(0)) {
            out.push_back("d -" + p->getObsolete(0)->getName());
            continue;
        }
        std::string text = std::string(1, static_cast<char>(p->getType())) + " " + p->getName() + " " +
                           p->getVersion().toString();
        if (p->getArch() && *p->getArch())
            text += std::string(" ") + p->getArch();
        out.push_back(text);
    }
    return out;
}

// A tree with one product whose build targets bookworm, packages from fixture
// sources, and the stand-ins of the package tools first on PATH, recording
// into `record`. Nothing here reaches the machine's package tools.
class InstallDebTest : public ::testing::Test {
protected:
    InstallDebTest()
        : path("PATH", standIns + ":" + std::getenv("PATH")), recordDir("BRIM_STAND_IN_DIR", record.path()),
          builds(&env.repository), system(&env.repository)
    {
        tree.build("panel")->_os_release_name = "bookworm";
        web = &tree.add("web", QmComponent::NOT_INSTALLED);
        web->request = QmComponent::REQ_INSTALL;
        ::mkdir(env.dir.file("tmp").c_str(), 0700);
        env.dir.write("sources.list", "deb http://deb.debian.org/debian bookworm main\n");
        errorreport::takeBuffer();
    }

    void SetUp() override
    {
        for (const char* program : {"apt-get", "dpkg", "debconf-set-selections"})
            ASSERT_EQ(standIns + "/" + program, commandPath(program)) << "the stand-ins are not first on PATH";
    }

    std::unique_ptr<InstallDeb> backEnd()
    {
        std::unique_ptr<InstallDeb> deb(
            new InstallDeb(&env.repository, &tree.manager, &configurator, standIns + "/apt-get"));
        deb->tempDirectory = env.dir.file("tmp");
        deb->dpkgAdminDirectory = env.dir.file("dpkg");
        deb->aptSourcesList = env.dir.file("sources.list");
        return deb;
    }

    // What the stand-in prints and returns at `step` (apt-get-dry, apt-get-install, dpkg, debconf-set-selections).
    void canned(const std::string& step, const std::string& output, int status = 0)
    {
        record.write(step + ".out", output);
        record.write(step + ".status", std::to_string(status));
    }

    std::vector<std::string> calls() const
    {
        std::vector<std::string> lines;
        std::istringstream in(record.read("calls"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    Package* built(const std::string& name, const std::string& version)
    {
        return builds.add(test::makePackage(name, version, "x86_64", 'b'));
    }
    Package* offered(const std::string& name, const std::string& version)
    {
        return builds.add(test::makePackage(name, version, "x86_64", 'u'));
    }
    // A placeholder that asks for the capability `wanted`.
    Package* requirer(const std::string& wanted)
    {
        Package* p = test::makePackage("requirer-" + wanted, "1", "", 'd');
        p->addRequire(wanted);
        return builds.add(p);
    }

    test::TempDir record;
    test::ScopedEnv path;
    test::ScopedEnv recordDir;
    test::SystemReaderEnv env;
    test::FixtureSource builds;
    test::FixtureSource system;
    test::Tree tree;
    QmComponent* web;
    AptConfigurator configurator;
};

TEST_F(InstallDebTest, RefusesAnotherConfiguratorAndAMissingAptGet)
{
    OtherConfigurator other;
    error e;
    EXPECT_EQ("Internal error: incompatible system configurator type.\n",
              test::failureOf([&] { InstallDeb(&env.repository, &tree.manager, &other); }, &e));
    EXPECT_EQ(error::e_internal, e.getClass());
    EXPECT_EQ("Internal error: incompatible system configurator type.\n",
              test::failureOf([&] { InstallDeb(&env.repository, &tree.manager, nullptr); }));

    EXPECT_EQ("The 'apt' utility was not found in the system.\n",
              test::failureOf([&] { InstallDeb(&env.repository, &tree.manager, &configurator, record.file("none")); },
                              &e));
    EXPECT_EQ(error::e_system, e.getClass());
    EXPECT_EQ(error::su_maybe, e.getSupport());
}

TEST_F(InstallDebTest, CommandPrefixNamesTheQuotedReleaseAndNoUnauthenticatedSources)
{
    struct Case {
        const char* release;
        const char* target;
    };
    const Case cases[] = {
        {"bookworm", " -t 'bookworm*' "},
        {"", " -t '*' "},
        {"it's", " -t 'it'\\''s*' "},
        {"a b;rm x", " -t 'a b;rm x*' "},
    };
    std::unique_ptr<InstallDeb> deb = backEnd();
    for (const Case& c : cases) {
        tree.build("panel")->_os_release_name = c.release;
        const std::string command = deb->aptGetCommand();
        EXPECT_EQ("DEBIAN_FRONTEND=noninteractive LANG=C apt-get --assume-yes --show-upgraded --purge --no-reinstall "
                  "-o Dpkg::options::=--force-confdef -o Dpkg::options::=--force-confold -o Acquire::Retries=3 " +
                      std::string(c.target),
                  command)
            << c.release;
        EXPECT_EQ(std::string::npos, command.find("AllowUnauthenticated")) << c.release;
        EXPECT_EQ(std::string::npos, command.find("--list-cleanup")) << c.release;
    }
}

TEST_F(InstallDebTest, PackageArgumentsQuoteEachWord)
{
    Package* p = built("p", "1.2-3");
    Package* epoch = built("e", "2:1.0-1");
    Package* bare = built("v", "1.0");
    // A version whose text is gone; the package owns it, as versions may be shared.
    Version* emptied = new Version("1.0");
    emptied->version.clear();
    Package* noVersion = new Package("n", emptied);
    noVersion->setArch("x86_64");
    noVersion->setType('b');
    builds.add(noVersion);
    Package* q = offered("q", "1.0");
    Package* r = env.repository.addRemoverFor("r");
    Package* s = requirer("s");
    Package* empty = builds.add(test::makePackage("nothing", "1", "", 'd'));
    std::unique_ptr<InstallDeb> deb = backEnd();

    struct Case {
        cpkgs_t list;
        bool skipBuildPackages;
        std::string args;
    };
    const Case cases[] = {
        {{p, q, r, s}, false, "'p=1.2-3' 'q' 'r-' 's' "},
        {{p, q, r, s}, true, "'q' 'r-' 's' "},
        {{epoch, bare, noVersion}, false, "'e=2:1.0-1' 'v=1.0' 'n' "},
        {{epoch, bare, noVersion}, true, ""},
        {{empty}, false, ""},
        {{}, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.args, deb->packageArgs(c.list, c.skipBuildPackages)) << c.args;
}

// Lines of apt-get -s on Debian 12, with a name:arch and an upper-case name
// mixed in, fill the list after the selection's own packages.
TEST_F(InstallDebTest, DryRunAddsWhatAptWouldInstallAndRemove)
{
    system.add(test::makePackage("r", "0.9-1", "x86_64", 's'));
    web->packages = {built("p", "1.2-3")};
    web->rmPackages = {"r"};
    canned("apt-get-dry", "Reading package lists...\n"
                          "Building dependency tree...\n"
                          "Reading state information...\n"
                          "The following NEW packages will be installed:\n"
                          "  libfoo p\n"
                          "Remv r [0.9-1]\n"
                          "Remv gone [2.0-1]\n"
                          "Inst libfoo [1.0-1] (1.1-1 Debian:12.15/oldstable [amd64]) []\n"
                          "Inst p (1.2-3 localhost [amd64])\n"
                          "Inst libc6:i386 (2.36-9+deb12u15 Debian-Security:12/oldstable-security [i386])\n"
                          "Inst LibUpper (1.0-1 Debian:12.15/oldstable [amd64])\n"
                          "Conf libfoo (1.1-1 Debian:12.15/oldstable [amd64])\n"
                          "Conf p (1.2-3 localhost [amd64])\n"
                          "Conf libc6:i386 (2.36-9+deb12u15 Debian-Security:12/oldstable-security [i386])\n"
                          "Purg gone [2.0-1]\n");
    std::unique_ptr<InstallDeb> deb = backEnd();

    const cpkgs_t& list = deb->resolveAll();

    EXPECT_EQ((std::vector<std::string>{"b p 1.2-3 x86_64", "d -r", "d -gone", "u libfoo 1.1-1",
                                        "u libc6 2.36-9+deb12u15 i386"}),
              described(list));
    EXPECT_EQ(std::vector<std::string>{prefixArgs + " [--just-print] [install] [--] [p=1.2-3] [r-]"}, calls());
    const std::string log = env.log.text();
    EXPECT_NE(log.find("Checking whether the package dependencies are resolved."), std::string::npos);
    EXPECT_NE(log.find("DEBUG: resolve with apt: Inst libc6 2.36-9+deb12u15\n"), std::string::npos);
    EXPECT_NE(log.find("  add to install list libfoo-1.1-1\n"), std::string::npos);
    EXPECT_EQ(std::string::npos, log.find("LibUpper 1.0-1\n"));
    EXPECT_EQ("", errorreport::bufferText());

    // A second resolution on a filled list is a misuse.
    EXPECT_EQ(internalError("InstallDeb", 78).getText(), test::failureOf([&] { deb->resolveAll(); }));
}

// apt reads a bare name as the native architecture: a package the dry run
// names with its architecture is installed with it.
TEST_F(InstallDebTest, TheInstallRunNamesTheArchitectureTheDryRunNamed)
{
    web->packages = {built("p", "1.2-3")};
    canned("apt-get-dry", "Inst libx:i386 (1.0-1 Debian:12.15/oldstable [i386])\n"
                          "Inst libx (1.0-1 Debian:12.15/oldstable [amd64])\n"
                          "Inst liby:arm64 (2.0-1 Debian:12.15/oldstable [arm64])\n"
                          "Conf libx:i386 (1.0-1 Debian:12.15/oldstable [i386])\n"
                          "Conf libx (1.0-1 Debian:12.15/oldstable [amd64])\n"
                          "Conf liby:arm64 (2.0-1 Debian:12.15/oldstable [arm64])\n");
    std::unique_ptr<InstallDeb> deb = backEnd();

    cpkgs_t& list = deb->resolveAll();
    EXPECT_EQ((std::vector<std::string>{"b p 1.2-3 x86_64", "u libx 1.0-1 i386", "u libx 1.0-1",
                                        "u liby 2.0-1 arm64"}),
              described(list));
    deb->installPackages(list, false);

    EXPECT_EQ((std::vector<std::string>{prefixArgs + " [--just-print] [install] [--] [p=1.2-3]",
                                        prefixArgs + " [install] [--] [p=1.2-3] [libx:i386] [libx] [liby:arm64]"}),
              calls());
    // A package of the selection keeps its bare name, whatever its record's architecture.
    EXPECT_EQ("'q' ", deb->packageArgs({offered("q", "1.0")}, false));
}

TEST_F(InstallDebTest, NothingToResolveRunsNothing)
{
    std::unique_ptr<InstallDeb> deb = backEnd();
    EXPECT_TRUE(deb->resolveAll().empty());
    EXPECT_TRUE(calls().empty());
}

TEST_F(InstallDebTest, FailedDryRunIsReportedWithSourcesAndInstalledPackages)
{
    web->packages = {built("p", "1.2-3")};
    canned("apt-get-dry", "Reading package lists...\nE: Unable to locate package p\n", 100);
    canned("dpkg", "ii  base-files  12.4  amd64  Debian base system miscellaneous files\n");
    std::unique_ptr<InstallDeb> deb = backEnd();

    error e;
    EXPECT_EQ("Installation will not continue\n", test::failureOf([&] { deb->resolveAll(); }, &e));
    EXPECT_EQ(error::e_dependencies, e.getClass());
    EXPECT_EQ(error::r_none, e.getReportCode());
    EXPECT_EQ(error::s_stable, e.getState());
    EXPECT_EQ(error::su_need, e.getSupport());

    const std::string command = prefix + " --just-print install -- 'p=1.2-3' ";
    EXPECT_EQ("Apt failed to resolve packages:\n"
              "Error: quillmate: Error in execution of apt-get\n\n"
              "Command line: " +
                  command +
                  "\n"
                  "Output:\n"
                  "Reading package lists...\nE: Unable to locate package p\n\n"
                  "Collecting error details into log file...\n"
                  "Sources list:\n"
                  "deb http://deb.debian.org/debian bookworm main\n\n"
                  "Installed in system packages:\n"
                  "ii  base-files  12.4  amd64  Debian base system miscellaneous files\n\n",
              errorreport::takeBuffer());
    EXPECT_NE(env.log.text().find("---X--- `apt-get` output ---------------------\n"
                                  "Reading package lists...\nE: Unable to locate package p\n\n"
                                  "---------------------- `apt-get` output ---X---\n"),
              std::string::npos);
    EXPECT_EQ((std::vector<std::string>{prefixArgs + " [--just-print] [install] [--] [p=1.2-3]", "dpkg [-l]"}),
              calls());
}

TEST_F(InstallDebTest, InstallRunsAptGetOnceOverTheList)
{
    cpkgs_t list = {built("p", "1.2-3"), offered("q", "1.0"), env.repository.addRemoverFor("r")};
    canned("apt-get-install", "Setting up q (1.0) ...\n");
    std::unique_ptr<InstallDeb> deb = backEnd();

    deb->installPackages(list, false);
    deb->installPackages(list, true);

    EXPECT_EQ((std::vector<std::string>{prefixArgs + " [install] [--] [p=1.2-3] [q] [r-]",
                                        prefixArgs + " [install] [--] [q] [r-]"}),
              calls());
    const std::string log = env.log.text();
    EXPECT_NE(log.find("DEBUG:  installing packages: p-1.2-3.x86_64 q-1.0.x86_64 "), std::string::npos);
    EXPECT_NE(log.find("DEBUG:  installed packages: 'p=1.2-3' 'q' 'r-' \n"), std::string::npos);
    EXPECT_EQ(std::string::npos, log.find("CD/DVD"));
    EXPECT_EQ("", errorreport::bufferText());
}

// The progress the web pages show: one apt-get run installs every package of
// the list, and only a run that succeeded counts them as installed.
TEST_F(InstallDebTest, InstalledPackagesCountInTheProductsProgress)
{
    struct Case {
        int status;
        int state;
        int percent;
    };
    for (const Case& c : {Case{0, 2, 100}, Case{100, 1, 0}}) {
        SCOPED_TRACE(c.status);
        cpkgs_t list = {built("p", "1.2-3"), offered("q", "1.0")};
        canned("apt-get-install", "", c.status);
        std::unique_ptr<InstallDeb> deb = backEnd();
        ProductsProgress* progress = ProductsProgress::instance();
        ASSERT_NE(nullptr, progress);
        for (const char* name : {"p", "q"})
            progress->add_product_package(tree.build("panel")->_parent, name, "panel");

        try {
            deb->installPackages(list, false);
        } catch (const error&) {
        }
        errorreport::takeBuffer();

        std::vector<ProductsProgress::ReleaseProgress> seen;
        progress->get_progress(seen);
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ(c.state, seen[0].state);
        EXPECT_EQ(c.percent, seen[0].percent);
    }
}

TEST_F(InstallDebTest, ListsWithoutArgumentsRunNothing)
{
    std::unique_ptr<InstallDeb> deb = backEnd();
    cpkgs_t empty;
    cpkgs_t placeholders = {builds.add(test::makePackage("nothing", "1", "", 'd'))};
    cpkgs_t buildOnly = {built("p", "1.2-3")};

    deb->installPackages(empty, false);
    deb->installPackages(placeholders, false);
    deb->installPackages(buildOnly, true);

    EXPECT_TRUE(calls().empty());
    EXPECT_NE(env.log.text().find("DEBUG:  installing packages: (empty)\n"), std::string::npos);
}

TEST_F(InstallDebTest, FailedInstallRunIsReportedByteForByte)
{
    cpkgs_t list = {built("p", "1.2-3"), offered("q", "1.0")};
    canned("apt-get-install", "E: Sub-process /usr/bin/dpkg returned an error code (1)\n", 100);
    std::unique_ptr<InstallDeb> deb = backEnd();

    error e;
    EXPECT_EQ("An error occurred on attempt to install packages.\n",
              test::failureOf([&] { deb->installPackages(list, false); }, &e));
    EXPECT_EQ(error::e_packages, e.getClass());
    EXPECT_EQ(error::s_broken, e.getState());
    EXPECT_EQ(error::su_need, e.getSupport());
    EXPECT_EQ("Apt failed to install packages:\n"
              "Error: An error occurred on attempt to install packages.\n\n"
              "Command line: " +
                  prefix +
                  " install -- 'p=1.2-3' 'q' \n"
                  "Return code: 100\n"
                  "Output:\n"
                  "E: Sub-process /usr/bin/dpkg returned an error code (1)\n\n",
              errorreport::takeBuffer());
}

// dpkg cut short leaves its journal: apt-get refuses until "dpkg --configure -a"
// has run, which configures every pending package, not only the product's. The
// run names the packages that dpkg left unconfigured (the list's, else all)
// and leaves the command to the operator.
TEST_F(InstallDebTest, InterruptedDpkgNamesTheUnconfiguredPackagesAndLeavesTheCommand)
{
    const auto stanza = [](const std::string& name, const std::string& status) {
        return "Package: " + name + "\nStatus: " + status +
               "\nMaintainer: t <t@example.com>\nArchitecture: all\nVersion: 1.0\nDescription: t\n\n";
    };
    struct Case {
        const char* what;
        std::string status;
        const char* named;
    };
    const Case cases[] = {
        {"the list's own",
         stanza("p", "install ok half-configured") + stanza("q", "install ok unpacked") +
             stanza("other", "install ok half-installed") + stanza("r", "install ok installed"),
         "p, q"},
        {"none of the list's",
         stanza("p", "install ok installed") + stanza("q", "install ok installed") +
             stanza("other", "install ok half-installed") + stanza("zlast", "install ok unpacked"),
         "other, zlast"},
        {"none at all", stanza("p", "install ok installed"), "?"},
    };
    for (const char* folder : {"dpkg", "dpkg/info", "dpkg/updates"})
        ::mkdir(env.dir.file(folder).c_str(), 0755);
    canned("apt-get-install",
           "E: dpkg was interrupted, you must manually run 'dpkg --configure -a' to correct the problem. \n", 100);
    cpkgs_t list = {built("p", "1.2-3"), offered("q", "1.0"), env.repository.addRemoverFor("r"), requirer("s")};
    std::unique_ptr<InstallDeb> deb = backEnd();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.dir.write("dpkg/status", c.status);
        record.write("calls", "");

        error e;
        const std::string text = "dpkg was interrupted and left these packages unconfigured: " +
                                 std::string(c.named) +
                                 ". Run 'dpkg --configure -a' (it configures every package that is pending, not "
                                 "only these), then run the installer again.";
        EXPECT_EQ(text + "\n", test::failureOf([&] { deb->installPackages(list, false); }, &e));
        EXPECT_EQ(error::e_packages, e.getClass());
        EXPECT_EQ(error::r_none, e.getReportCode());
        EXPECT_EQ(error::s_broken, e.getState());
        EXPECT_EQ(error::su_need, e.getSupport());
        EXPECT_EQ("Apt failed to install packages:\n"
                  "Error: " +
                      text +
                      "\n\n"
                      "Command line: " +
                      prefix +
                      " install -- 'p=1.2-3' 'q' 'r-' 's' \n"
                      "Return code: 100\n"
                      "Output:\n"
                      "E: dpkg was interrupted, you must manually run 'dpkg --configure -a' to correct the "
                      "problem. \n\n",
                  errorreport::takeBuffer());
        // apt-get alone ran: nobody ran dpkg for the operator.
        EXPECT_EQ(std::vector<std::string>{prefixArgs + " [install] [--] [p=1.2-3] [q] [r-] [s]"}, calls());
    }
}

TEST_F(InstallDebTest, InstallRunThatCannotRunAddsItsOwnPart)
{
    cpkgs_t list = {offered("q", "1.0")};
    // The runner takes exit code 255 for a command it could not execute.
    canned("apt-get-install", "", 255);
    std::unique_ptr<InstallDeb> deb = backEnd();

    error e;
    const std::string text = test::failureOf([&] { deb->installPackages(list, false); }, &e);
    EXPECT_EQ(0u, text.find("Failed to execute a package installation command.\n")) << text;
    EXPECT_EQ(error::e_system, e.getClass());
    EXPECT_EQ(error::s_unsure, e.getState());
    EXPECT_NE(errorreport::takeBuffer().find("Command line: " + prefix + " install -- 'q' \nReturn code: -1\n"),
              std::string::npos);
}

TEST_F(InstallDebTest, StopRequestPassesWithoutReportOrPart)
{
    cancellation::reset();
    cpkgs_t list = {offered("q", "1.0")};
    record.write("apt-get-install.sleep", "5");
    std::unique_ptr<InstallDeb> deb = backEnd();

    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        cancellation::requestStop(0);
    });
    const std::string text = test::failureOf([&] { deb->installPackages(list, false); });
    stopper.join();
    const bool stopped = cancellation::isStopped();
    cancellation::reset();

    EXPECT_TRUE(stopped);
    EXPECT_EQ(Messages::getMessage("user_canceled") + "\n", text);
    EXPECT_EQ("", errorreport::takeBuffer());
}

TEST_F(InstallDebTest, JavaAnswersGoThroughAPrivateFileThatIsRemoved)
{
    cpkgs_t list = {offered("q", "1.0"), offered("sun-java6-jre", "6.26-0squeeze1")};
    std::unique_ptr<InstallDeb> deb = backEnd();

    deb->installPackages(list, false);

    const std::vector<std::string> made = calls();
    ASSERT_EQ(2u, made.size());
    const std::string debconf = "debconf-set-selections [" + env.dir.file("tmp") + "/brim-debconf-";
    EXPECT_EQ(0u, made[0].find(debconf)) << made[0];
    EXPECT_EQ(prefixArgs + " [install] [--] [q] [sun-java6-jre]", made[1]);
    EXPECT_EQ("j2re1.4 j2re1.4/license boolean true\n"
              "j2sdk1.4 j2sdk1.4/license boolean true\n"
              "sun-java5-jre shared/accepted-sun-dlj-v1-1 boolean true\n"
              "\n",
              record.read("debconf-answers"));
    EXPECT_EQ("600\n", record.read("debconf-mode"));
    const std::string answers = made[0].substr(made[0].find('[') + 1, made[0].size() - made[0].find('[') - 2);
    EXPECT_FALSE(boost::filesystem::exists(answers)) << answers;
    EXPECT_TRUE(boost::filesystem::is_empty(env.dir.file("tmp")));
    EXPECT_FALSE(boost::filesystem::exists("/tmp/quillmate3_debconf_answ"));
}

TEST_F(InstallDebTest, OnlyTheFourJavaNamesAskForAnswers)
{
    std::unique_ptr<InstallDeb> deb = backEnd();
    for (const char* name : {"j2re1.4", "j2sdk1.4", "sun-java6-jdk", "sun-java6-jre", "sun-java5-jre", "q"}) {
        record.write("calls", "");
        cpkgs_t list = {offered(name, "1.0")};
        deb->installPackages(list, false);
        const bool asked = calls().front().find("debconf-set-selections") == 0;
        EXPECT_EQ(std::string(name) != "sun-java5-jre" && std::string(name) != "q", asked) << name;
    }
    EXPECT_TRUE(boost::filesystem::is_empty(env.dir.file("tmp")));
}

// An error before the install command exists reports an empty command line and -1.
TEST_F(InstallDebTest, RefusedAnswersStopBeforeAptGet)
{
    cpkgs_t list = {offered("j2re1.4", "1.4.2")};
    canned("debconf-set-selections", "", 1);
    std::unique_ptr<InstallDeb> deb = backEnd();

    error e;
    EXPECT_EQ("Unable to pass the default installation options to the packages.\n",
              test::failureOf([&] { deb->installPackages(list, false); }, &e));
    EXPECT_EQ(error::e_system, e.getClass());
    EXPECT_EQ(error::su_need, e.getSupport());
    EXPECT_EQ("Apt failed to install packages:\n"
              "Error: Unable to pass the default installation options to the packages.\n\n"
              "Command line: \n"
              "Return code: -1\n"
              "Output:\n\n",
              errorreport::takeBuffer());
    ASSERT_EQ(1u, calls().size());
    EXPECT_EQ(0u, calls()[0].find("debconf-set-selections "));
    EXPECT_TRUE(boost::filesystem::is_empty(env.dir.file("tmp")));
}

TEST_F(InstallDebTest, CdromSourcesWarnOncePerRunBeforeTheCommand)
{
    configurator.cdrom = true;
    cpkgs_t list = {offered("q", "1.0")};
    canned("apt-get-install", "Setting up q (1.0) ...\n");
    std::unique_ptr<InstallDeb> deb = backEnd();

    deb->installPackages(list, false);

    const std::string warning = "\n\nWarning: The CD/DVD sources were detected in APT sources list.\nThis may cause "
                                "Brimcore Installer to hang when APT tries to install something from the CD/DVD.\n\n";
    const std::string log = env.log.text();
    const std::string::size_type at = log.find(warning);
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(std::string::npos, log.find(warning, at + 1));
    EXPECT_LT(at, log.find("Setting up q (1.0) ..."));
}

// Automatic upgrades holding dpkg's lock: the run names them and changes nothing.
TEST_F(InstallDebTest, HeldDpkgLockStopsBeforeAnyChange)
{
    ::mkdir(env.dir.file("dpkg").c_str(), 0755);
    cpkgs_t list = {offered("q", "1.0"), offered("sun-java6-jdk", "6.26")};
    std::unique_ptr<InstallDeb> deb = backEnd();
    for (const char* file : {"lock-frontend", "lock"}) {
        test::FileLockHolder upgrades(env.dir.file("dpkg/") + file, "unattended-upgr");

        error e;
        EXPECT_EQ("The package database is locked by process " + std::to_string(upgrades.pid()) +
                      " (unattended-upgr), for example by automatic upgrades. Nothing was changed. Run the "
                      "installation again when that process has finished. Lock file: " +
                      env.dir.file("dpkg/") + file + "\n",
                  test::failureOf([&] { deb->installPackages(list, false); }, &e));
        EXPECT_EQ(error::e_system, e.getClass());
        EXPECT_EQ(error::s_stable, e.getState());
        EXPECT_NE(errorreport::takeBuffer().find("Command line: \nReturn code: -1\n"), std::string::npos);
        EXPECT_TRUE(calls().empty()) << file;
    }

    deb->installPackages(list, false);
    EXPECT_EQ(2u, calls().size());
}

} // namespace
