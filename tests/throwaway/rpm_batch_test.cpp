// The installer binary's batch command line on RPM systems whose own package
// manager installs the product, in a throwaway root over a repodata catalogue
// of toy rpms: as SuSE 11.4 with Debian's zypper and rpm for real, as CentOS
// 7.9 through the yum helper script the configurator writes, run by python3
// against the stand-in yum library, which records the transaction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>

#include "support/required_programs.h"
#include "support/text_lines.h"
#include "support/throwaway_root.h"
#include "throwaway/installer_binds.h"
#include "throwaway/rpm_catalogue_fixture.h"

namespace {

using test::ThrowawayRoot;

using test::contains;
using test::lines;
using test::Lines;

const char* const binaryInside = test::installerInside;
const char* const builtCatalogueInside = "/opt/tansy-catalogue";
const char* const shellInside = "/opt/sh-provider";
const char* const fakeYumInside = "/opt/fake-yum";
// The catalogue the runs read: a copy, as an operator's would be.
const char* const catalogueInside = "/srv/tansy";
const char* const yumRecord = "/var/tmp/fake-yum-record";
const char* const yumRepositoryFile = "/etc/yum.repos.d/quillmate-sources.repo";

const char* const appliedText = "The changes were applied successfully.";
const char* const alreadyText = "You already have the latest version of product(s) and all selected components";

const char* const suse = "--override-os-vendor SuSE --override-os-version 11.4 ";
const char* const centos = "--override-os-vendor CentOS --override-os-version 7.9 ";

std::string release(const std::string& version)
{
    return "--select-release-id tansy-" + version + " ";
}

// "tansy-COMPONENT VERSION" for each component the XML components listing
// shows with a local version: the installer's own account of what is installed.
Lines installedByListing(const std::string& xml)
{
    Lines out;
    const std::regex component("<component id=\"([a-z]+)\"[^>]* localversion=\"([^\"]*)\"");
    for (std::sregex_iterator it(xml.begin(), xml.end(), component), end; it != end; ++it) {
        if (!(*it)[2].str().empty())
            out.push_back("tansy-" + (*it)[1].str() + " " + (*it)[2].str());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What one installer run left behind.
struct Outcome {
    int status = -1;
    std::string output;
    // "name version-release" of each installed tansy package, from rpm, sorted.
    Lines packages;
    // The repositories of the run still known to the package manager: zypper's
    // aliases, or the sections of the run's yum repository file.
    Lines repositories;
};

// A root where both package managers can serve: zypper as Debian ships it
// (with an empty /etc/zypp/systemCheck, rpm's database at /var/lib/rpm where
// zypper looks, and a package providing /bin/sh installed first), and a yum
// whose helper script imports the stand-in library. /usr/bin/yum is a stand-in
// that does nothing: the configurator only asks it to clean its caches and for
// "yum info", so the runs stay the same whatever dnf would make of the system;
// the priorities plugin counts as installed.
class RpmBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ThrowawayRoot::unavailableReason().empty())
            GTEST_SKIP() << ThrowawayRoot::unavailableReason();
        BRIM_REQUIRE_PROGRAMS("zypper", "rpmbuild", "createrepo_c");
        const test::RpmToyCatalogue& toys = test::RpmToyCatalogue::get();
        leakOptions = test::installerBinds(root);
        root.bind(toys.catalogue(), builtCatalogueInside);
        root.bind(toys.shellFolder(), shellInside);
        root.bind(FAKE_YUM_DIR, fakeYumInside);
        const ThrowawayRoot::Result made = root.command(
            std::string("set -e; cp -R ") + builtCatalogueInside + " " + catalogueInside +
            "; mkdir -p /etc/zypp /etc/rpm /var/lib/rpm /etc/yum.repos.d /etc/yum/pluginconf.d"
            "; : > /etc/zypp/systemCheck; echo '%_dbpath /var/lib/rpm' > /etc/rpm/macros.dbpath; rpm --initdb"
            "; rpm -i --nodeps " + shellInside + "/sh-provider.rpm 2>&1" +
            "; printf '[main]\\nenabled = 1\\n' > /etc/yum/pluginconf.d/priorities.conf"
            "; printf '#!/bin/sh\\nexit 0\\n' > /usr/bin/yum; chmod 755 /usr/bin/yum; ln -sf python3 /usr/bin/python");
        ASSERT_EQ(0, made.status) << made.output;
    }

    // The installer's command line up to its own options; `limited` ends it
    // after two minutes (through a parent process of its own). Its PATH is
    // its own: the tests' zypper wrappers in /usr/local/bin go first however
    // the test program was started.
    std::string installer(bool limited = true) const
    {
        const std::string environment = leakOptions +
                                        "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "
                                        "PYTHONDONTWRITEBYTECODE=1 PYTHONPATH=" + fakeYumInside +
                                        " FAKE_YUM_SCENARIO=/var/tmp/fake-yum-scenario.json FAKE_YUM_RECORD=" +
                                        yumRecord + " ";
        return environment + (limited ? "timeout 120 " : "") + binaryInside + "/brimcore_installer ";
    }

    // The installer's options for a run on `system` over the catalogue with `arguments`.
    static std::string options(const std::string& system, const std::string& arguments)
    {
        return std::string("--source ") + catalogueInside + "/ " + system +
               "--override-os-arch x86_64 --select-product-id tansy " + arguments;
    }

    // Runs the installer on `system` over the catalogue with `arguments`.
    Outcome install(const std::string& system, const std::string& arguments)
    {
        // The status server a batch run leaves behind would hold the root's
        // output open; a status query stops it once the run has ended.
        const ThrowawayRoot::Result result = root.command(
            std::string("rm -f /tmp/quillmate3.log ") + yumRecord + "; cd /root && " + installer() +
            options(system, arguments) + "; status=$?; " + installer() +
            "--query-status >/dev/null 2>&1; exit $status");
        Outcome outcome;
        outcome.status = result.status;
        outcome.output = result.output;
        outcome.packages = lines(
            root.command("rpm -qa --qf '%{NAME} %{VERSION}-%{RELEASE}\\n' 'tansy-*' | LC_ALL=C sort").output);
        outcome.repositories = repositories(system);
        return outcome;
    }

    Lines repositories(const std::string& system) const
    {
        if (system == suse)
            return lines(root.command("zypper -q lr 2>/dev/null | "
                                      "awk -F'|' 'NF > 2 { gsub(/ /, \"\", $2); if ($2 != \"Alias\") print $2 }'")
                             .output);
        return lines(root.command(std::string("sed -n 's/^\\[\\(.*\\)\\]$/\\1/p' ") + yumRepositoryFile +
                                  " 2>/dev/null")
                         .output);
    }

    // What the installer's components listing says is installed.
    Lines listed(const std::string& system, const std::string& version)
    {
        return installedByListing(install(system, release(version) + "--show-components --enable-xml-output").output);
    }

    ThrowawayRoot root;
    std::string leakOptions;
};

TEST_F(RpmBatch, ZypperInstallsUpgradesAndRemovesWhatTheListingThenShows)
{
    struct Step {
        const char* what;
        std::string version;
        std::string arguments;
        const char* says;
        Lines packages;
    };
    const Lines all1 = {"tansy-core 1.0-1", "tansy-mail 1.0-1", "tansy-web 1.0-1"};
    const Lines all2 = {"tansy-core 2.0-1", "tansy-mail 2.0-1", "tansy-web 2.0-1"};
    const std::vector<Step> steps = {
        {"install by type", "1.0", "--installation-type full", appliedText, all1},
        {"upgrade", "2.0", "--upgrade-installed-components", appliedText, all2},
        {"the same again", "2.0", "--upgrade-installed-components", alreadyText, all2},
        {"remove a component", "2.0", "--remove-component mail", appliedText, {"tansy-core 2.0-1", "tansy-web 2.0-1"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const Outcome outcome = install(suse, release(step.version) + step.arguments);
        EXPECT_EQ(0, outcome.status) << outcome.output;
        EXPECT_TRUE(contains(outcome.output, step.says)) << outcome.output;
        EXPECT_EQ(step.packages, outcome.packages) << outcome.output;
        EXPECT_EQ(Lines(), outcome.repositories);
        EXPECT_EQ(outcome.packages, listed(suse, step.version));
        if (HasFailure())
            return;
    }
}

// The stand-in library records what the helper asks of yum; nothing is
// installed, so between the runs rpm does by hand what yum would have done.
TEST_F(RpmBatch, YumCarriesOutTheRunThroughTheHelperScript)
{
    struct Step {
        const char* what;
        std::string version;
        std::string arguments;
        const char* says;
        // Empty when no helper run carried anything out.
        Lines transaction;
        // What rpm does afterwards in place of yum.
        std::string then;
    };
    const std::string rpms = std::string(catalogueInside) + "/tansy/rpms-";
    const std::vector<Step> steps = {
        {"install by type", "1.0", "--installation-type full", appliedText,
         {"repo tansy-1.0-dist enable()", "install(name=tansy-core)", "install(name=tansy-mail)",
          "install(name=tansy-web)", "runTransaction()"},
         "rpm -i " + rpms + "1.0/*.rpm"},
        {"upgrade", "2.0", "--upgrade-installed-components", appliedText,
         {"repo tansy-2.0-dist enable()", "install(name=tansy-core)", "install(name=tansy-mail)",
          "install(name=tansy-web)", "runTransaction()"},
         "rpm -U " + rpms + "2.0/*.rpm"},
        {"the same again", "2.0", "--upgrade-installed-components", alreadyText, {}, "true"},
        {"remove a component", "2.0", "--remove-component mail", appliedText,
         {"repo tansy-2.0-dist enable()", "remove(name=tansy-mail)", "runTransaction()"}, "rpm -e tansy-mail"},
    };
    ASSERT_EQ(0, root.command("printf '%s' '{\"repos\": [{\"id\": \"base\", \"enabled\": true}, "
                              "{\"id\": \"updates\", \"enabled\": true}, {\"id\": \"tansy-1.0-dist\"}, "
                              "{\"id\": \"tansy-2.0-dist\"}], "
                              "\"installed\": [\"tansy-core\", \"tansy-web\", \"tansy-mail\"]}' "
                              "> /var/tmp/fake-yum-scenario.json")
                     .status);
    const std::regex transactionCall("repo .* enable\\(\\)|(install|remove)\\(.*\\)|runTransaction\\(\\)");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const Outcome outcome = install(centos, release(step.version) + step.arguments);
        EXPECT_EQ(0, outcome.status) << outcome.output;
        EXPECT_TRUE(contains(outcome.output, step.says)) << outcome.output;
        // The perform run: the calls after the last YumBase() that say what
        // the transaction holds and where it comes from.
        const std::string record = root.command(std::string("cat ") + yumRecord + " 2>/dev/null").output;
        Lines transaction;
        for (const std::string& line : lines(record)) {
            if (line == "YumBase()")
                transaction.clear();
            else if (std::regex_match(line, transactionCall))
                transaction.push_back(line);
        }
        EXPECT_EQ(step.transaction, transaction) << record;
        EXPECT_EQ(Lines(), outcome.repositories);
        ASSERT_EQ(0, root.command(step.then + " 2>&1").status);
        if (HasFailure())
            return;
    }
    // The helper that ran is the one the configurator wrote.
    EXPECT_EQ("700 #!/usr/bin/python\n", root.command("stat -c '%a ' /usr/local/hqt/bin/yum_install | tr -d '\\n'; "
                                                     "head -1 /usr/local/hqt/bin/yum_install")
                                             .output);
}

// With --skip-cleanup the run's repositories stay where it put them, whether
// it listed, failed or installed; without it they go in every case. Between
// the cases they are taken away by hand. A failed run asks for the ghost
// component, whose package neither zypper nor (by the scenario) yum finds.
TEST_F(RpmBatch, TheRunsRepositoriesGoUnlessSkipCleanupKeepsThem)
{
    struct Case {
        const char* what;
        const char* system;
        std::string arguments;
        int status;
        Lines repositories;
    };
    const Lines kept = {"tansy-1.0-dist"};
    const std::string listing = release("1.0") + "--show-components";
    const std::string failing = release("1.0") + "--install-component ghost";
    const std::string installing = release("1.0") + "--install-component core";
    const std::vector<Case> cases = {
        {"zypper: a listing restores", suse, listing, 0, {}},
        {"zypper: a listing keeps", suse, listing + " --skip-cleanup", 0, kept},
        {"zypper: a failed run restores", suse, failing, 1, {}},
        {"zypper: a failed run keeps", suse, failing + " --skip-cleanup", 1, kept},
        {"zypper: an installation keeps", suse, installing + " --skip-cleanup", 0, kept},
        {"yum: a listing restores", centos, listing, 0, {}},
        {"yum: a failed run restores", centos, failing, 1, {}},
        {"yum: a failed run keeps", centos, failing + " --skip-cleanup", 1, kept},
        {"yum: an installation keeps", centos, installing + " --skip-cleanup", 0, kept},
    };
    ASSERT_EQ(0, root.command("printf '%s' '{\"repos\": [{\"id\": \"base\", \"enabled\": true}, "
                              "{\"id\": \"updates\", \"enabled\": true}, {\"id\": \"tansy-1.0-dist\"}], "
                              "\"missing\": [\"tansy-ghost\"]}' > /var/tmp/fake-yum-scenario.json")
                     .status);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = install(c.system, c.arguments);
        EXPECT_EQ(c.status, outcome.status) << outcome.output;
        EXPECT_EQ(c.repositories, outcome.repositories) << outcome.output;
        if (c.status != 0) {
            EXPECT_TRUE(contains(outcome.output, "tansy-ghost")) << outcome.output;
        }
        ASSERT_EQ(0, root.command(std::string("zypper -q removerepo --all >/dev/null 2>&1; rm -f ") +
                                  yumRepositoryFile + "; rpm -e --nodeps $(rpm -qa 'tansy-*') 2>/dev/null; true")
                         .status);
    }
}

// The installer is killed while zypper installs (tansy-mail's pre step holds
// the transaction): zypper finishes the transaction alone, the run's record
// stands, and the same command completes the product, running each post
// action once and never refusing the installation type; after that the type
// is refused as for any installed product.
TEST_F(RpmBatch, ZypperFinishesAKilledRunAndTheSameCommandCompletesIt)
{
    using Toys = test::RpmToyCatalogue;
    const std::string request = release("1.0") + "--installation-type full";
    // Each zypper notes its pid, so the wait below is for this root's zypper
    // alone (other tests' roots run zypper too).
    ASSERT_EQ(0, root.command("mkdir -p /usr/local/bin && printf '#!/bin/sh\\necho $$ > /var/tmp/zypper.pid\\n"
                              "exec /usr/bin/zypper \"$@\"\\n' > /usr/local/bin/zypper && "
                              "chmod 755 /usr/local/bin/zypper")
                     .status);
    const ThrowawayRoot::Result killed = root.command(
        std::string("touch ") + Toys::slowMarker + "; cd /root && " + installer(false) + options(suse, request) +
        " > /tmp/killed.out 2>&1 & pid=$!; i=0; until test -e " + Toys::slowStarted +
        "; do i=$((i+1)); if [ $i -gt 1200 ]; then echo 'never started'; break; fi; sleep 0.1; done; "
        "kill -KILL $pid; wait $pid; [ -s /var/tmp/zypper.pid ] || echo 'no zypper noted'; "
        "zypper=$(cat /var/tmp/zypper.pid); i=0; "
        "while kill -0 $zypper 2>/dev/null && [ $i -lt 1200 ]; do i=$((i+1)); sleep 0.1; done; "
        "kill -0 $zypper 2>/dev/null && echo 'zypper still runs'; " +
        installer() + "--query-status >/dev/null 2>&1; cat /tmp/killed.out");
    EXPECT_FALSE(contains(killed.output, "never started")) << killed.output;
    EXPECT_FALSE(contains(killed.output, "zypper still runs")) << killed.output;
    EXPECT_FALSE(contains(killed.output, "no zypper noted")) << killed.output;
    const Lines all1 = {"tansy-core 1.0-1", "tansy-mail 1.0-1", "tansy-web 1.0-1"};
    EXPECT_EQ(all1, lines(root.command("rpm -qa --qf '%{NAME} %{VERSION}-%{RELEASE}\\n' 'tansy-*' | LC_ALL=C sort")
                              .output))
        << killed.output;
    const std::string actions = std::string("cat ") + Toys::actionsLog + " 2>/dev/null";
    EXPECT_EQ(Lines({"prep core 1.0"}), lines(root.command(actions).output));
    EXPECT_EQ("600\n", root.command("stat -c %a /var/brimcore/run-in-progress").output) << killed.output;

    ASSERT_EQ(0, root.command(std::string("rm ") + Toys::slowMarker).status);
    const Outcome finished = install(suse, request);
    EXPECT_EQ(0, finished.status) << finished.output;
    EXPECT_TRUE(contains(finished.output, "An earlier run of the installer was interrupted while it was changing "
                                          "tansy to release tansy-1.0."))
        << finished.output;
    EXPECT_TRUE(contains(finished.output, appliedText)) << finished.output;
    EXPECT_EQ(all1, finished.packages);
    EXPECT_EQ(Lines({"prep core 1.0", "post core 1.0", "post web 1.0", "post mail 1.0"}),
              lines(root.command(actions).output));
    EXPECT_EQ(Lines(), finished.repositories);
    EXPECT_NE(0, root.command("test -e /var/brimcore/run-in-progress").status);

    const Outcome again = install(suse, request);
    EXPECT_EQ(1, again.status) << again.output;
    EXPECT_TRUE(contains(again.output, "You cannot select installation type for already installed products."))
        << again.output;
    EXPECT_FALSE(contains(again.output, "An earlier run")) << again.output;
}

// The installer is killed while zypper installs and the same command is given
// at once: the new run says that the earlier run's command still runs, waits
// for that zypper, and completes the product, instead of failing on zypper's
// lock as if nothing had changed.
TEST_F(RpmBatch, ZypperLeftRunningByAKilledRunIsWaitedFor)
{
    using Toys = test::RpmToyCatalogue;
    const std::string request = release("1.0") + "--installation-type full";
    const ThrowawayRoot::Result result = root.command(
        std::string("touch ") + Toys::slowMarker + "; cd /root && " + installer(false) + options(suse, request) +
        " > /tmp/killed.out 2>&1 & pid=$!; i=0; until test -e " + Toys::slowStarted +
        "; do i=$((i+1)); if [ $i -gt 1200 ]; then echo 'never started'; break; fi; sleep 0.1; done; "
        "kill -KILL $pid; wait $pid; rm -f " + Toys::slowMarker +
        "; echo \"zypper left running: $(pgrep -x zypper >/dev/null && echo yes || echo no)\"; " + installer() +
        options(suse, request) + " 2>&1; echo \"status: $?\"; " + installer() + "--query-status >/dev/null 2>&1");
    EXPECT_FALSE(contains(result.output, "never started")) << result.output;
    EXPECT_TRUE(contains(result.output, "zypper left running: yes")) << result.output;
    EXPECT_TRUE(contains(result.output, "A command of an earlier, interrupted run of the installer is still running; "
                                        "waiting until it has ended."))
        << result.output;
    EXPECT_FALSE(contains(result.output, "the same state as before")) << result.output;
    EXPECT_TRUE(contains(result.output, appliedText)) << result.output;
    EXPECT_TRUE(contains(result.output, "status: 0")) << result.output;
    EXPECT_EQ(Lines({"tansy-core 1.0-1", "tansy-mail 1.0-1", "tansy-web 1.0-1"}),
              lines(root.command("rpm -qa --qf '%{NAME} %{VERSION}-%{RELEASE}\\n' 'tansy-*' | LC_ALL=C sort").output));
    EXPECT_EQ(Lines({"prep core 1.0", "post core 1.0", "post web 1.0", "post mail 1.0"}),
              lines(root.command(std::string("cat ") + Toys::actionsLog).output));
}

// A run cut in web's post action, then the removal of core, which web and mail
// need: zypper removes all three, and the cut run's post actions of web and
// mail, components that end removed, do not run.
TEST_F(RpmBatch, ZypperRemovingWhatACutRunsComponentsNeedRunsNoneOfTheirActions)
{
    using Toys = test::RpmToyCatalogue;
    const std::string slowWeb = std::string("sed -i \"s#echo 'post web 1.0'#while [ -e /tmp/slow-web ]; do "
                                            "sleep 0.223; done; echo 'post web 1.0'#\" ") +
                                catalogueInside + "/tansy/*.inf3";
    ASSERT_EQ(0, root.command("touch /tmp/slow-web && " + slowWeb).status);
    const ThrowawayRoot::Result killed = root.command(
        "cd /root && " + installer(false) + options(suse, release("1.0") + "--installation-type full") +
        " > /tmp/killed.out 2>&1 & pid=$!; i=0; until pgrep -f 'sleep 0[.]223' >/dev/null; do i=$((i+1)); "
        "if [ $i -gt 1200 ]; then echo 'never ready'; break; fi; sleep 0.1; done; kill -KILL $pid; wait $pid; "
        "rm /tmp/slow-web; i=0; while pgrep -f 'sleep 0[.]223' >/dev/null && [ $i -lt 100 ]; do i=$((i+1)); "
        "sleep 0.1; done; " + installer() + "--query-status >/dev/null 2>&1; cat /tmp/killed.out");
    ASSERT_FALSE(contains(killed.output, "never ready")) << killed.output;
    const std::string actions = std::string("cat ") + Toys::actionsLog + " 2>/dev/null";
    const Lines before = lines(root.command(actions).output);
    ASSERT_EQ(0, root.command("test -e /var/brimcore/run-in-progress").status) << killed.output;

    const Outcome removed = install(suse, "--select-release-current --remove-component core");

    EXPECT_EQ(0, removed.status) << removed.output;
    EXPECT_TRUE(contains(removed.output, appliedText)) << removed.output;
    EXPECT_EQ(Lines(), removed.packages) << removed.output;
    const Lines after = lines(root.command(actions).output);
    EXPECT_EQ(before, after) << removed.output;
    EXPECT_NE(0, root.command("test -e /var/brimcore/run-in-progress").status);
}

// A catalogue package named "!sh-provider" would have zypper remove the
// package that provides /bin/sh. The run stops before zypper installs or
// removes anything and before the PREP action, fails naming the name, and
// every package stays.
TEST_F(RpmBatch, ACatalogueNameZypperReadsAsARemovalIsRefusedBeforeAnythingRuns)
{
    using Toys = test::RpmToyCatalogue;
    const std::string descriptor = std::string(catalogueInside) + "/tansy/suse-1.0.inf3";
    ASSERT_EQ(0, root.command("sed -i 's|<package name=\"tansy-core\"|<package name=\"!sh-provider\" "
                              "file=\"sh-provider.rpm\" version=\"1.0\" release=\"1\" arch=\"noarch\" md5=\"\" "
                              "buildtime=\"0\" size=\"0\"/>&|' " + descriptor + " && grep -q '!sh-provider' " +
                              descriptor)
                     .status);
    // Each zypper call is noted before the real one runs.
    ASSERT_EQ(0, root.command("mkdir -p /usr/local/bin && printf '#!/bin/sh\\necho \"$*\" >> /var/tmp/zypper-calls\\n"
                              "exec /usr/bin/zypper \"$@\"\\n' > /usr/local/bin/zypper && "
                              "chmod 755 /usr/local/bin/zypper")
                     .status);

    // core alone: no scriptlet of it needs /bin/sh, so zypper would take the removal.
    const Outcome outcome = install(suse, release("1.0") + "--install-component core");

    EXPECT_EQ(1, outcome.status) << outcome.output;
    EXPECT_TRUE(contains(outcome.output, "The package name '!sh-provider' would be read by a package tool as an "
                                         "option, a removal or a file rather than as a package"))
        << outcome.output;
    EXPECT_FALSE(contains(outcome.output, appliedText)) << outcome.output;
    EXPECT_EQ(Lines(), outcome.packages);
    EXPECT_EQ(0, root.command("rpm -q sh-provider").status) << "the /bin/sh provider stays";
    EXPECT_EQ("", root.command(std::string("cat ") + Toys::actionsLog + " 2>/dev/null").output);
    const std::string calls = root.command("cat /var/tmp/zypper-calls 2>/dev/null").output;
    EXPECT_FALSE(contains(calls, "install")) << calls;
    EXPECT_FALSE(contains(calls, "sh-provider")) << calls;
    EXPECT_EQ(Lines(), outcome.repositories);
}

// An rpm upgrade cut after the new version entered rpm's database and before
// the old one left it (as by a kill during the new version's %post) leaves the
// name installed in two versions. The next run counts the newer one: the
// component is up to date, the rest is upgraded, and the older entry stays for
// the operator to erase.
TEST_F(RpmBatch, ANameLeftInTwoVersionsCountsAsTheNewerOne)
{
    ASSERT_EQ(0, install(suse, release("1.0") + "--installation-type full").status);
    ASSERT_EQ(0, root.command(std::string("rpm -i ") + catalogueInside + "/tansy/rpms-2.0/tansy-core-2.0-1.noarch.rpm")
                     .status);

    const std::string listing = install(suse, release("2.0") + "--show-components --enable-xml-output").output;
    EXPECT_TRUE(contains(listing, "<component id=\"core\" action=\"up2date\"")) << listing;
    EXPECT_TRUE(contains(listing, "localversion=\"2.0-1\"")) << listing;

    const Outcome upgraded = install(suse, release("2.0") + "--upgrade-installed-components");
    EXPECT_EQ(0, upgraded.status) << upgraded.output;
    EXPECT_TRUE(contains(upgraded.output, appliedText)) << upgraded.output;
    EXPECT_EQ(Lines({"tansy-core 1.0-1", "tansy-core 2.0-1", "tansy-mail 2.0-1", "tansy-web 2.0-1"}),
              upgraded.packages);
}

} // namespace
