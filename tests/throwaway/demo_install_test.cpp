// The installer binary's batch command line over the demo catalogue (demo/),
// for real, in a throwaway root: apt-get and dpkg install, upgrade and remove
// the demo product's packages from the signed repository the build made, and
// the machine's APT configuration must come out as it went in.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <sys/wait.h>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <boost/filesystem.hpp>
#include <tinyxml.h>

#include "support/demo_root_setup.h"
#include "support/killed_parent.h"
#include "support/text_lines.h"
#include "support/apt_root_reason.h"
#include "support/throwaway_root.h"
#include "throwaway/installer_binds.h"
#include "throwaway/login_repo_server.h"

namespace {

using test::ThrowawayRoot;

// Where the root sees the build's installer and the demo catalogue.
const char* const binaryInside = test::installerInside;
// The catalogue the runs read is a copy, since the examination makes its
// checkers executable where the source holds them.
using test::builtCatalogueInside;
using test::catalogueInside;

const char* const appliedText = "The changes were applied successfully.";
const char* const alreadyText = "You already have the latest version of product(s) and all selected components";
// The last line of that message, which ends the log of such a run.
const char* const alreadyLogEnd = "installed. Installation will not continue.";
const char* const examineText = "Components validation detected at least one important issue:";

using test::contains;
using test::lines;
using test::Lines;

// The options that choose the demo product's release `version`, and a blank.
std::string release(const std::string& version)
{
    return "--select-product-id plumwick --select-release-id plumwick-" + version + " ";
}


// What one installer run left behind.
struct Outcome {
    int status = -1;
    // Its standard output and error.
    std::string output;
    // "name version" of each installed demo package, sorted.
    Lines packages;
    // The lines the product's install actions wrote, in order.
    Lines actions;
    // The last line of the run's log.
    std::string lastLogLine;
    // Whether /etc/apt is byte for byte what it was before the run.
    bool aptUnchanged = false;
    std::string log;
};

class DemoInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = test::aptRootUnavailableReason();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        ASSERT_TRUE(boost::filesystem::exists(std::string(DEMO_CATALOGUE) + "/products.inf3"))
            << "the build makes the demo catalogue (target demo_catalogue)";
        leakOptions = test::installerBinds(root);
        root.bind(DEMO_CATALOGUE, builtCatalogueInside);
        const std::string setUp = test::demoRootSetUp(true);
        const ThrowawayRoot::Result made = root.command(setUp);
        ASSERT_EQ(0, made.status) << made.output;
        aptBefore = root.fingerprint({"/etc/apt"});
    }

    // Runs the installer with `arguments` after the source option and collects
    // what it left; `source` is the catalogue's directory unless given.
    Outcome install(const std::string& arguments, std::string source = std::string())
    {
        if (source.empty())
            source = catalogueInside + std::string("/");
        // The status server a batch run leaves behind for monitors would hold
        // the run's output open for many minutes; a status query stops it once
        // the run has finished, as it does for an operator.
        const std::string installer = "APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions + "timeout 240 " +
                                      binaryInside + "/brimcore_installer ";
        const std::string run = "rm -f /tmp/quillmate3.log; cd /root && " + installer + "--source " + source + " " +
                                arguments + "; status=$?; " + installer +
                                "--query-status >/dev/null 2>&1; exit $status";
        const ThrowawayRoot::Result result = root.command(run);
        Outcome outcome;
        outcome.status = result.status;
        outcome.output = result.output;
        outcome.packages = lines(
            root.command("dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\\n' 'plumwick-*' 2>/dev/null | "
                         "sed -n 's/^ii *//p' | LC_ALL=C sort")
                .output);
        outcome.actions = lines(root.command("cat /var/lib/plumwick/actions.log 2>/dev/null").output);
        const Lines log = lines(root.command("grep -v '^[[:space:]]*$' /tmp/quillmate3.log | tail -n 1").output);
        outcome.lastLogLine = log.empty() ? std::string() : log.back();
        outcome.aptUnchanged = root.fingerprint({"/etc/apt"}) == aptBefore;
        outcome.log = root.command("cat /tmp/quillmate3.log").output;
        return outcome;
    }

    // Starts the installer with `arguments` in the background and sends it
    // `signal` (KILL as a crash or the out-of-memory killer would, INT as
    // Ctrl-C does) once the shell condition `ready` holds; then runs the shell
    // commands `afterSignal` (when given; the installer may still run), waits
    // for the installer, ends what matches `leftover` (pkill -f, when given),
    // waits until no apt-get is left and ends the status server. Answers the
    // interrupted run's output.
    std::string installAndInterrupt(const std::string& arguments, const std::string& signal, const std::string& ready,
                                    const std::string& leftover, const std::string& afterSignal = std::string())
    {
        const std::string installer = "APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions + binaryInside +
                                      "/brimcore_installer ";
        const std::string run =
            "rm -f /tmp/quillmate3.log; cd /root && " + installer + "--source " + catalogueInside + "/ " + arguments +
            " > /tmp/interrupted.out 2>&1 & pid=$!; i=0; until " + ready +
            "; do i=$((i+1)); if [ $i -gt 1800 ]; then echo 'never ready'; break; fi; sleep 0.1; done; "
            "kill -" + signal + " $pid; " + afterSignal + "wait $pid; " + (leftover.empty() ? "" : "pkill -9 -f '" + leftover + "'; ") +
            "i=0; while pgrep -x apt-get >/dev/null && [ $i -lt 1200 ]; do i=$((i+1)); sleep 0.1; done; " +
            installer + "--query-status >/dev/null 2>&1; cat /tmp/interrupted.out";
        return root.command(run).output;
    }

    // After a cut "full" run of release 2.0 whose output is `interrupted`: the
    // same request again, unless that run got to its end after all (a
    // micro-update's command is waited for) and left nothing to finish.
    Outcome finishFullRelease2(const std::string& interrupted)
    {
        Outcome finished;
        if (!contains(interrupted, appliedText)) {
            finished = install(release("2.0") + "--installation-type full");
            EXPECT_EQ(0, finished.status) << interrupted << finished.output;
        }
        return finished;
    }

    // The shell commands that take the root back to one without the product,
    // its micro-update records and its run record, with a fresh catalogue copy.
    static std::string withoutTheProduct()
    {
        return std::string("rm -rf /var/lib/plumwick /var/brimcore /root/.quillmate /tmp/dpkg-started && "
                           "{ dpkg --purge plumwick-mail plumwick-web plumwick-core >/dev/null 2>&1; true; } && "
                           "rm -rf ") +
               catalogueInside + " && " + test::demoRootSetUp(true);
    }

    ThrowawayRoot root;
    std::string aptBefore;
    std::string leakOptions;
};

const char* const runRecord = "/var/brimcore/run-in-progress";

TEST_F(DemoInstall, InstallsByTypeUpgradesAndRemovesAComponent)
{
    struct Step {
        const char* what;
        std::string arguments;
        const char* says;
        const char* logEnds;
        Lines packages;
        Lines actions;
    };
    const Lines firstActions = {"prep base 1.0", "post web 1.0", "post base 1.0"};
    Lines upgradedActions = firstActions;
    for (const char* line : {"prep base 2.0", "post web 2.0", "post base 2.0"})
        upgradedActions.push_back(line);
    const Lines all1 = {"plumwick-core 1.0-1", "plumwick-mail 1.0-1", "plumwick-web 1.0-1"};
    const Lines all2 = {"plumwick-core 2.0-1", "plumwick-mail 2.0-1", "plumwick-web 2.0-1"};
    const std::vector<Step> steps = {
        // The post actions run by their order (web's 10 before base's 20), not
        // by the tree's; mail has no actions.
        {"install by type", release("1.0") + "--installation-type full", appliedText, appliedText, all1, firstActions},
        {"upgrade", release("2.0") + "--upgrade-installed-components", appliedText, appliedText, all2, upgradedActions},
        {"the same again", release("2.0") + "--upgrade-installed-components", alreadyText, alreadyLogEnd, all2,
         upgradedActions},
        // Removing runs no install action.
        {"remove a component", release("2.0") + "--remove-component mail", appliedText, appliedText,
         {"plumwick-core 2.0-1", "plumwick-web 2.0-1"}, upgradedActions},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const Outcome outcome = install(step.arguments);
        EXPECT_EQ(0, outcome.status) << outcome.output;
        EXPECT_TRUE(contains(outcome.output, step.says)) << outcome.output;
        EXPECT_EQ(step.packages, outcome.packages);
        EXPECT_EQ(step.actions, outcome.actions);
        EXPECT_TRUE(outcome.aptUnchanged) << root.fingerprint({"/etc/apt"}) << "\nwas\n" << aptBefore;
        EXPECT_TRUE(contains(outcome.lastLogLine, step.logEnds)) << outcome.lastLogLine;
        // A run that ends well leaves no record of itself.
        EXPECT_NE(0, root.command(std::string("test -e ") + runRecord).status);
        if (HasFailure())
            return;
    }
    // The upgrade applied release 2.0's micro-update after the packages.
    EXPECT_EQ("patch 2.0-1\n", root.command("cat /var/lib/plumwick/patch-level").output);
}

TEST_F(DemoInstall, ACriticalExaminationStopsTheRunBeforeDpkg)
{
    ASSERT_EQ(0, root.command("echo 'no web front end on the mail hub' > /etc/plumwick-web.forbidden").status);
    const std::string dpkgBefore = root.fingerprint({"/var/lib/dpkg/status"});

    const Outcome outcome = install(release("1.0") + "--installation-type typical");

    EXPECT_EQ(1, outcome.status) << outcome.output;
    EXPECT_TRUE(contains(outcome.output, examineText)) << outcome.output;
    EXPECT_TRUE(contains(outcome.output, "web-site-check")) << outcome.output;
    EXPECT_TRUE(contains(outcome.output, "no web front end on the mail hub")) << outcome.output;
    EXPECT_EQ(Lines(), outcome.packages);
    EXPECT_EQ(Lines(), outcome.actions);
    EXPECT_EQ(dpkgBefore, root.fingerprint({"/var/lib/dpkg/status"}));
    EXPECT_TRUE(outcome.aptUnchanged);
}

TEST_F(DemoInstall, AFailureInXmlExitsZeroWithTheCommandsErrorStatus)
{
    ASSERT_EQ(0, root.command("echo 'not here' > /etc/plumwick-web.forbidden").status);
    struct Case {
        std::string arguments;
        const char* status;
    } cases[] = {
        {release("1.0") + "--install-component web", "install_error"},
        {release("1.0") + "--installation-type typical", "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // In the foreground: an XML installation would otherwise go on in the background.
        const Outcome outcome = install("--enable-xml-output --no-daemon " + c.arguments);
        EXPECT_EQ(0, outcome.status) << outcome.output;
        EXPECT_TRUE(contains(outcome.output, std::string("<quillmate status=\"") + c.status + "\"")) << outcome.output;
        EXPECT_TRUE(contains(outcome.output, examineText)) << outcome.output;
        EXPECT_EQ(Lines(), outcome.packages);
        EXPECT_TRUE(outcome.aptUnchanged);
    }
}

// A run cut short leaves its record; the next run names it, and the same
// request finishes it: the packages still missing, the action cut short and
// those after it, the micro-update; what ran before is not run again.
TEST_F(DemoInstall, AnInterruptedRunIsNamedAndTheSameRequestFinishesIt)
{
    // An action that waits while /tmp/slow exists, before it writes its line,
    // and a dpkg that starts a few seconds late and ignores Ctrl-C, as apt-get
    // lets dpkg finish. An action that outlived the killed installer would
    // write its line once the marker is gone, and so twice in the end.
    const std::string slowAction = std::string("sed -i \"s|echo 'post base 2.0'|while [ -e /tmp/slow ]; do sleep 0.218; "
                                               "done; echo 'post base 2.0'|\" ") +
                                   catalogueInside + "/plumwick/debian12-2.0.inf3";
    // (apt-get also asks dpkg things at its start: only its package runs,
    // which report through --status-fd, wait.)
    const std::string slowDpkg = "printf '#!/bin/sh\\ntrap \"\" INT\\ncase \"$*\" in *--status-fd*) "
                                 "[ ! -e /tmp/slow ] || { touch /tmp/dpkg-started; sleep 4; } ;; esac\\n"
                                 "exec dpkg \"$@\"\\n' > /srv/slow-dpkg && chmod 755 /srv/slow-dpkg && "
                                 "echo 'Dir::Bin::dpkg \"/srv/slow-dpkg\";' >> /srv/apt-no-retries.conf";
    const std::string inPostAction =
        "grep -q 'post web 2.0' /var/lib/plumwick/actions.log 2>/dev/null && pgrep -f 'sleep 0.21[8]' >/dev/null";
    const std::string inDpkgWrapper = "test -e /tmp/dpkg-started";
    struct Case {
        const char* what;
        std::string setUp;
        const char* signal;
        std::string ready;
        const char* leftover;
        const char* lastStep;
        const char* lastStepToken;
    } cases[] = {
        {"killed in a post action", slowAction, "KILL", inPostAction, "", "a post-installation action",
         "post-action"},
        {"Ctrl-C while dpkg installs", slowDpkg, "INT", inDpkgWrapper, "", "a pre-installation action", "pre-action"},
        {"killed while apt-get installs", slowDpkg, "KILL", inDpkgWrapper, "", "a pre-installation action",
         "pre-action"},
    };
    // Each case starts from a root without the product, its micro-update records
    // and its run record.
    const std::string clean = withoutTheProduct();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, root.command(clean + " && touch /tmp/slow && " + c.setUp).status);
        const std::string interrupted = installAndInterrupt(release("2.0") + "--installation-type full", c.signal,
                                                            c.ready, c.leftover);
        EXPECT_FALSE(contains(interrupted, "never ready")) << interrupted;
        EXPECT_EQ("600\n", root.command(std::string("stat -c %a ") + runRecord).output) << interrupted;
        const std::string record = root.command(std::string("cat ") + runRecord).output;
        EXPECT_TRUE(contains(record, "product\tplumwick\tplumwick-2.0\n")) << record;
        EXPECT_FALSE(contains(record, "micro-updates")) << record;

        // A listing names it in its XML answer and leaves it.
        const Outcome listing = install("--enable-xml-output " + release("2.0") + "--show-components");
        EXPECT_TRUE(contains(listing.output, std::string("<interrupted_run product_id=\"plumwick\" release_id=\"plumwick-2.0\" "
                                             "last_step=\"") + c.lastStepToken + "\"><install component=\""))
            << listing.output;

        ASSERT_EQ(0, root.command("rm /tmp/slow").status);
        const Outcome finished = install(release("2.0") + "--installation-type full");
        EXPECT_EQ(0, finished.status) << finished.output;
        EXPECT_TRUE(contains(finished.output, std::string("An earlier run of the installer was interrupted while it "
                                                          "was changing plumwick to release plumwick-2.0. The last "
                                                          "step it completed: ") + c.lastStep + "."))
            << finished.output;
        EXPECT_TRUE(contains(finished.output, appliedText)) << finished.output;
        EXPECT_EQ(Lines({"plumwick-core 2.0-1", "plumwick-mail 2.0-1", "plumwick-web 2.0-1"}), finished.packages);
        EXPECT_EQ(Lines({"prep base 2.0", "post web 2.0", "post base 2.0"}), finished.actions)
            << record << finished.log;
        EXPECT_EQ("patch 2.0-1\n", root.command("cat /var/lib/plumwick/patch-level").output);
        EXPECT_NE(0, root.command(std::string("test -e ") + runRecord).status);
        EXPECT_EQ("", root.command("dpkg --audit").output);

        // Finished, the product is installed as any other: no installation type for it.
        const Outcome again = install(release("2.0") + "--installation-type full");
        EXPECT_EQ(1, again.status) << again.output;
        EXPECT_TRUE(contains(again.output, "You cannot select installation type for already installed products."))
            << again.output;
        EXPECT_FALSE(contains(again.output, "An earlier run")) << again.output;
    }
}

// The installer is killed while apt-get's dpkg unpacks (a dpkg hook holds the
// end of the unpacking) and the same request is given at once: the new run
// says that a command of the earlier run still runs, waits for apt-get and
// dpkg to finish, and then finishes the run.
TEST_F(DemoInstall, APackageToolOfAKilledRunIsWaitedForByTheNextRun)
{
    const char* const hook = "/usr/local/sbin/brim-slow-unpack";
    ASSERT_EQ(0, root.command(std::string("printf '#!/bin/sh\\n[ \"$DPKG_HOOK_ACTION\" = unpack ] || exit 0\\n"
                                          "[ -e /tmp/slow-unpack ] || exit 0\\n"
                                          "touch /var/tmp/brim-unpacked\\nsleep 6\\n' > ") +
                              hook + " && chmod 755 " + hook + " && echo 'post-invoke=" + hook +
                              "' > /etc/dpkg/dpkg.cfg.d/brim-slow-unpack && touch /tmp/slow-unpack")
                     .status);
    const std::string installer = "APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions + "timeout 240 " +
                                  binaryInside + "/brimcore_installer ";
    const std::string arguments = std::string("--source ") + catalogueInside + "/ " + release("1.0") + "--installation-type full";
    const std::string request = installer + arguments;
    // The first run without `timeout`: the kill is for the installer itself.
    const std::string cutRequest =
        "APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions + binaryInside + "/brimcore_installer " + arguments;
    const ThrowawayRoot::Result result = root.command(
        "rm -f /tmp/quillmate3.log; cd /root && " + cutRequest + " > /tmp/first.out 2>&1 & pid=$!; i=0; "
        "until test -e /var/tmp/brim-unpacked; do i=$((i+1)); if [ $i -gt 1800 ]; then echo 'never ready'; break; "
        "fi; sleep 0.1; done; kill -KILL $pid; wait $pid; rm -f /tmp/slow-unpack; "
        "echo \"apt-get left running: $(pgrep -x apt-get >/dev/null && echo yes || echo no)\"; " +
        request + " 2>&1; echo \"status: $?\"; " + installer + "--query-status >/dev/null 2>&1");

    EXPECT_FALSE(contains(result.output, "never ready")) << result.output;
    EXPECT_TRUE(contains(result.output, "apt-get left running: yes")) << result.output;
    EXPECT_TRUE(contains(result.output, "A command of an earlier, interrupted run of the installer is still running; "
                                        "waiting until it has ended."))
        << result.output;
    EXPECT_FALSE(contains(result.output, "the same state as before")) << result.output;
    EXPECT_TRUE(contains(result.output, appliedText)) << result.output;
    EXPECT_TRUE(contains(result.output, "status: 0")) << result.output;
    EXPECT_EQ("", root.command("dpkg --audit 2>&1").output);
    EXPECT_EQ(Lines({"plumwick-core 1.0-1", "plumwick-mail 1.0-1", "plumwick-web 1.0-1"}),
              lines(root.command("dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\\n' 'plumwick-*' | "
                                 "sed -n 's/^ii *//p' | LC_ALL=C sort")
                        .output));
    EXPECT_EQ(Lines({"prep base 1.0", "post web 1.0", "post base 1.0"}),
              lines(root.command("cat /var/lib/plumwick/actions.log").output));
    EXPECT_NE(0, root.command(std::string("test -e ") + runRecord).status);
}

// The installer dies while an install action or the micro-update's command
// runs: SIGKILL, as a crash or the out-of-memory killer, or SIGTERM, as kill, a
// service manager or a shutdown; nothing else is killed. The command ends with
// the installer, or the installer lets it end as a stop does, and the next run
// (the same request) runs what was cut short once: no line of the actions log
// or of the micro-update's log is written twice.
TEST_F(DemoInstall, NoActionOrMicroUpdateRunsTwiceWhenTheInstallerDies)
{
    // Each slowed command waits while /tmp/slow exists, before it writes its
    // line; one that outlived the installer would write it once the marker is
    // gone. The marker goes half a second after the signal, time enough for
    // the signal to take effect, while the installer may still wait for the
    // command (a micro-update's command is not stopped).
    const std::string waitWhileSlow = "while [ -e /tmp/slow ]; do sleep 0.217; done; ";
    const std::string product = catalogueInside + std::string("/plumwick/");
    const auto slowed = [&](const std::string& line, const std::string& replacement, const std::string& file) {
        return "sed -i \"s#echo '" + line + "'#" + waitWhileSlow + replacement + "#\" " + product + file;
    };
    struct Place {
        const char* what;
        std::string slowing;
        std::string ready;
    };
    const std::string sleeping = "pgrep -f 'sleep 0.21[7]' >/dev/null";
    const Place places[] = {
        {"prep base", slowed("prep base 2.0", "echo 'prep base 2.0'", "debian12-2.0.inf3"), sleeping},
        {"post web", slowed("post web 2.0", "echo 'post web 2.0'", "debian12-2.0.inf3"), sleeping},
        {"micro-update", slowed("patch 2.0-1", "echo 'patch 2.0-1'", "patches-2.0.xml"), sleeping},
    };
    // The micro-update's command writes a log of its own besides the patch
    // level, which it overwrites.
    const std::string patchLog = "sed -i \"s#echo 'patch 2.0-1'#echo 'patch 2.0-1' | tee -a /var/lib/plumwick/patch.log#\" " +
                                 product + "patches-2.0.xml";
    for (const char* signal : {"KILL", "TERM"}) {
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(signal) + " in " + place.what);
            ASSERT_EQ(0, root.command(withoutTheProduct() + " && touch /tmp/slow && " + place.slowing + " && " +
                                      patchLog)
                             .status);
            const std::string interrupted = installAndInterrupt(release("2.0") + "--installation-type full", signal,
                                                                place.ready, "", "sleep 0.5; rm -f /tmp/slow; ");
            ASSERT_FALSE(contains(interrupted, "never ready")) << interrupted;

            const Outcome finished = finishFullRelease2(interrupted);
            EXPECT_EQ(Lines({"prep base 2.0", "post web 2.0", "post base 2.0"}),
                      lines(root.command("cat /var/lib/plumwick/actions.log").output))
                << interrupted << finished.log;
            EXPECT_EQ("patch 2.0-1\n", root.command("cat /var/lib/plumwick/patch.log").output)
                << interrupted << finished.log;
            EXPECT_EQ(Lines({"plumwick-core 2.0-1", "plumwick-mail 2.0-1", "plumwick-web 2.0-1"}),
                      lines(root.command("dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\\n' "
                                         "'plumwick-*' | sed -n 's/^ii *//p' | LC_ALL=C sort")
                                .output));
            EXPECT_NE(0, root.command(std::string("test -e ") + runRecord).status);
            if (HasFailure())
                return;
        }
    }
}

// An action or a micro-update's command that ignores the stop's SIGTERM and
// still ends with 0 within the grace counts as done, whether the installer
// stopped in order (SIGTERM, SIGHUP) or died (SIGKILL): the same request then
// finishes the run without running it again.
TEST_F(DemoInstall, ACommandThatEndsWellWhileTheInstallerStopsIsNotRunAgain)
{
    const std::string product = catalogueInside + std::string("/plumwick/");
    const std::string stubborn = "trap '' TERM; touch /tmp/in-command; sleep 3; ";
    struct Case {
        const char* what;
        const char* signal;
        std::string slowing;
    };
    const std::string postWeb = "sed -i \"s#echo 'post web 2.0'#" + stubborn + "echo 'post web 2.0'#\" " + product +
                                "debian12-2.0.inf3";
    const std::string patch = "sed -i \"s#echo 'patch 2.0-1'#" + stubborn +
                              "echo 'patch 2.0-1' | tee -a /var/lib/plumwick/patch.log#\" " + product +
                              "patches-2.0.xml";
    const Case cases[] = {
        {"SIGTERM in post web", "TERM", postWeb},
        {"SIGHUP in post web", "HUP", postWeb},
        {"SIGKILL in post web", "KILL", postWeb},
        {"SIGKILL in the micro-update", "KILL", patch},
        {"SIGTERM in the micro-update", "TERM", patch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, root.command(withoutTheProduct() + " && rm -f /tmp/in-command && " + c.slowing).status);
        const std::string interrupted = installAndInterrupt(release("2.0") + "--installation-type full", c.signal,
                                                            "test -e /tmp/in-command", "");
        ASSERT_FALSE(contains(interrupted, "never ready")) << interrupted;
        const std::string record = root.command(std::string("cat ") + runRecord + " 2>/dev/null").output;

        const Outcome finished = finishFullRelease2(interrupted);
        EXPECT_EQ(Lines({"prep base 2.0", "post web 2.0", "post base 2.0"}),
                  lines(root.command("cat /var/lib/plumwick/actions.log").output))
            << interrupted << record << finished.log;
        if (c.slowing == patch) {
            EXPECT_EQ("patch 2.0-1\n", root.command("cat /var/lib/plumwick/patch.log").output)
                << interrupted << record << finished.log;
        }
        EXPECT_EQ("patch 2.0-1\n", root.command("cat /var/lib/plumwick/patch-level").output);
        EXPECT_NE(0, root.command(std::string("test -e ") + runRecord).status);
        if (HasFailure())
            return;
    }
}

// How many times `part` stands in `text`.
std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A record an interrupted run left: the next run names each entry once, saying
// whether this source can finish it; an entry this source does not offer stays
// out of the way of other requests, and the product's next installation of
// another release or its removal closes it.
TEST_F(DemoInstall, AnInterruptedRunTheSourceDoesNotOfferIsNamedSoAndClosedByTheProductsNextChange)
{
    const std::string notOffered = "This source does not offer that release";
    const std::string finishable = "Ask for the same release again to finish what it left.";
    const Lines all1 = {"plumwick-core 1.0-1", "plumwick-mail 1.0-1", "plumwick-web 1.0-1"};
    const Lines all2 = {"plumwick-core 2.0-1", "plumwick-mail 2.0-1", "plumwick-web 2.0-1"};
    struct Case {
        const char* what;
        // The product installed before the record is put in place, if any.
        std::string before;
        // The record's product and release.
        const char* product;
        const char* releaseId;
        std::string arguments;
        const char* says;
        Lines packages;
        // The record after the run: empty when none is left.
        std::string recordAfter;
    } cases[] = {
        {"a product the catalogue lacks stays, out of the way", "", "gone", "gone-3.0",
         release("1.0") + "--installation-type full", notOffered.c_str(), all1,
         "# brimcore run in progress\nproduct\tgone\tgone-3.0\ninstall\tgone\tbase\ndone\tgone\tpackages\n"},
        {"a release the catalogue lacks is closed by installing another", "", "plumwick", "plumwick-9.9",
         release("1.0") + "--installation-type full", notOffered.c_str(), all1, ""},
        {"an offered release is closed by installing another", release("1.0") + "--installation-type full",
         "plumwick", "plumwick-1.0", release("2.0") + "--upgrade-installed-components", finishable.c_str(), all2,
         ""},
        {"an offered release is closed by removing the product", release("1.0") + "--installation-type full",
         "plumwick", "plumwick-1.0", release("1.0") + "--remove-everything", finishable.c_str(), Lines(), ""},
        {"a release the catalogue lacks is closed by removing the product",
         release("1.0") + "--installation-type full", "plumwick", "plumwick-9.9",
         release("1.0") + "--remove-everything", notOffered.c_str(), Lines(), ""},
    };
    const std::string clean = std::string("rm -rf /var/lib/plumwick /var/brimcore /root/.quillmate && "
                                          "{ dpkg --purge plumwick-mail plumwick-web plumwick-core >/dev/null 2>&1; "
                                          "true; }");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, root.command(clean).status);
        if (!c.before.empty()) {
            ASSERT_EQ(0, install(c.before).status);
        }
        const std::string product = c.product;
        const std::string text = "# brimcore run in progress\nproduct\t" + product + "\t" + c.releaseId +
                                 "\ninstall\t" + product + "\tbase\ndone\t" + product + "\tpackages\n";
        ASSERT_EQ(0, root.command("mkdir -p /var/brimcore && printf '" + text + "' > " + runRecord + " && chmod 600 " +
                                  runRecord)
                         .status);

        const Outcome outcome = install(c.arguments);

        EXPECT_EQ(0, outcome.status) << outcome.output;
        EXPECT_TRUE(contains(outcome.output, appliedText)) << outcome.output;
        EXPECT_EQ(1u, occurrences(outcome.output, "An earlier run of the installer was interrupted while it was "
                                                  "changing " + product + " to release " + c.releaseId +
                                                  ". The last step it completed: the installation of the packages. " +
                                                  c.says))
            << outcome.output;
        EXPECT_EQ(1u, occurrences(outcome.output, "An earlier run of the installer was interrupted")) << outcome.output;
        EXPECT_EQ(c.packages, outcome.packages);
        const ThrowawayRoot::Result left = root.command(std::string("cat ") + runRecord);
        EXPECT_EQ(c.recordAfter, left.status == 0 ? left.output : std::string()) << outcome.log;
    }
}

// A record of a removal the cut run did not get to: the routine upgrade of
// the installed components carries it out, and each face names it before
// dpkg runs (a dpkg wrapper keeps the output as it stood at its first
// package run).
TEST_F(DemoInstall, ARecordsChangesAreNamedBeforeTheyAreCarriedOut)
{
    const std::string record = "# brimcore run in progress\\nproduct\\tplumwick\\tplumwick-2.0\\n"
                               "remove\\tplumwick\\tweb\\n";
    const std::string notingDpkg = "printf '#!/bin/sh\\ncase \"$*\" in *--status-fd*) [ -e /tmp/at-dpkg ] || "
                                   "cp /tmp/run.out /tmp/at-dpkg ;; esac\\nexec dpkg \"$@\"\\n' > /srv/noting-dpkg && "
                                   "chmod 755 /srv/noting-dpkg && "
                                   "echo 'Dir::Bin::dpkg \"/srv/noting-dpkg\";' >> /srv/apt-no-retries.conf";
    const std::string text = "The changes it was making: the removal of web.";
    const std::string element = "<interrupted_run product_id=\"plumwick\" release_id=\"plumwick-2.0\" "
                                "last_step=\"none\"><remove component=\"web\" /></interrupted_run>";
    const std::string finished = "<interrupted_run product_id=\"plumwick\" release_id=\"plumwick-2.0\" "
                                 "last_step=\"none\" finished=\"true\"><remove component=\"web\" />"
                                 "</interrupted_run>";
    const struct {
        const char* what;
        const char* options;
        // What the output holds when dpkg first runs, and at the end.
        std::string atDpkg;
        std::string atEnd;
    } cases[] = {
        {"text", "", text, appliedText},
        {"XML in the background", "--enable-xml-output ", element, element},
        {"XML in the foreground", "--enable-xml-output --no-daemon ", text, finished},
    };
    const std::string installer = "APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions + "timeout 240 " +
                                  binaryInside + "/brimcore_installer ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, root.command(withoutTheProduct()).status);
        ASSERT_EQ(0, install(release("2.0") + "--installation-type typical").status);
        ASSERT_EQ(0, root.command("mkdir -p /var/brimcore && printf '" + record + "' > " + runRecord +
                                  " && chmod 600 " + runRecord + " && " +
                                  notingDpkg)
                         .status);

        // A background run is waited for until the lock is free again.
        const ThrowawayRoot::Result run = root.command(
            "rm -f /tmp/quillmate3.log /tmp/at-dpkg; cd /root && " + installer + "--source " + catalogueInside +
            "/ " + c.options + "--select-product-id plumwick --select-release-current "
            "--upgrade-installed-components > /tmp/run.out 2>&1; status=$?; i=0; until " + installer +
            "--query-status 2>&1 | grep -q 'is not running' || [ $i -gt 2400 ]; do i=$((i+1)); sleep 0.1; done; " +
            installer + "--query-status >/dev/null 2>&1; exit $status");
        const std::string output = root.command("cat /tmp/run.out").output;
        const std::string atDpkg = root.command("cat /tmp/at-dpkg").output;

        EXPECT_EQ(0, run.status) << output;
        EXPECT_TRUE(contains(atDpkg, c.atDpkg)) << atDpkg;
        EXPECT_TRUE(contains(output, c.atEnd)) << output;
        EXPECT_EQ(Lines{"plumwick-core 2.0-1"},
                  lines(root.command("dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\\n' 'plumwick-*' "
                                     "2>/dev/null | sed -n 's/^ii *//p'")
                            .output))
            << root.command("cat /tmp/quillmate3.log").output;
        EXPECT_NE(0, root.command(std::string("test -e ") + runRecord).status);
    }
}

// A run that cannot write its record, or finds something it cannot use at
// the record's place, stops before its first change, saying so.
TEST_F(DemoInstall, ARunThatCannotWriteItsRecordStopsBeforeItsFirstChange)
{
    struct Case {
        const char* what;
        std::string setUp;
        std::string says;
    } cases[] = {
        {"the record's directory a link to nowhere", "ln -s /nowhere-brim /var/brimcore",
         std::string("Unable to write the record of this run to ") + runRecord},
        {"a directory at the record's place", std::string("mkdir -p ") + runRecord,
         std::string("The record of an interrupted run ") + runRecord +
             " cannot be used: it is not a regular file. Nothing was changed."},
    };
    const std::string dpkgBefore = root.fingerprint({"/var/lib/dpkg/status"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, root.command("rm -rf /var/brimcore && " + c.setUp).status);

        const Outcome outcome = install(release("1.0") + "--installation-type full");

        EXPECT_EQ(1, outcome.status) << outcome.output;
        EXPECT_TRUE(contains(outcome.output, c.says)) << outcome.output;
        EXPECT_EQ(Lines(), outcome.packages);
        EXPECT_EQ(Lines(), outcome.actions);
        EXPECT_EQ(dpkgBefore, root.fingerprint({"/var/lib/dpkg/status"}));
        EXPECT_TRUE(outcome.aptUnchanged);
    }
}

// A run cut short in the web component's post action, then a request that
// differs from it: what the request decides is done (a component removed, an
// installation type's components added, everything removed), what it leaves
// undecided comes from the record, and no action of the cut run runs twice.
TEST_F(DemoInstall, TheRequestGivenAfterAnInterruptedRunIsCarriedOut)
{
    const std::string slowWeb = std::string("sed -i \"s|echo 'post web 2.0'|while [ -e /tmp/slow-web ]; do "
                                            "sleep 0.219; done; echo 'post web 2.0'|\" ") +
                                catalogueInside + "/plumwick/debian12-2.0.inf3";
    const std::string inPostWeb = "pgrep -f 'sleep 0[.]219' >/dev/null";
    const std::string current = "--select-product-id plumwick --select-release-current ";
    struct Case {
        const char* what;
        std::string arguments;
        Lines packages;
        int postWeb;
        int postBase;
        // What the run says besides the notice, if anything.
        const char* says;
    } cases[] = {
        {"a component removed", current + "--remove-component web", {"plumwick-core 2.0-1"}, 0, 1, ""},
        {"a larger installation type", release("2.0") + "--installation-type full",
         {"plumwick-core 2.0-1", "plumwick-mail 2.0-1", "plumwick-web 2.0-1"}, 1, 1, ""},
        {"everything removed", current + "--remove-everything", {}, 0, 0, ""},
        // web needs base: the cut run's install of web goes with it, as it
        // would without a record, and none of its actions runs.
        {"the component the others need removed", current + "--remove-component base", {}, 0, 0,
         "The earlier run's installation of plumwick/web is not finished: it needs plumwick/base, which this run "
         "removes, and goes with it."},
    };
    const std::string clean = std::string("rm -rf /var/lib/plumwick /var/brimcore /root/.quillmate && "
                                          "{ dpkg --purge plumwick-mail plumwick-web plumwick-core >/dev/null 2>&1; "
                                          "true; } && rm -rf ") + catalogueInside + " && " + test::demoRootSetUp(true);
    const auto count = [](const Lines& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, root.command(clean + " && touch /tmp/slow-web && " + slowWeb).status);
        const std::string interrupted =
            installAndInterrupt(release("2.0") + "--installation-type typical", "KILL", inPostWeb, "");
        EXPECT_FALSE(contains(interrupted, "never ready")) << interrupted;
        // Whatever of the action outlived the installer may end now.
        ASSERT_EQ(0, root.command("rm /tmp/slow-web; i=0; while pgrep -f 'sleep 0[.]219' >/dev/null && "
                                  "[ $i -lt 100 ]; do i=$((i+1)); sleep 0.1; done")
                         .status);
        const std::string record = root.command(std::string("cat ") + runRecord).output;
        ASSERT_TRUE(contains(record, "product\tplumwick\tplumwick-2.0\n")) << record;
        const int postWebBefore = count(lines(root.command("cat /var/lib/plumwick/actions.log").output),
                                        "post web 2.0");

        const Outcome outcome = install(c.arguments);

        EXPECT_EQ(0, outcome.status) << outcome.output;
        EXPECT_TRUE(contains(outcome.output, "An earlier run of the installer was interrupted")) << outcome.output;
        EXPECT_TRUE(contains(outcome.output, appliedText)) << outcome.output;
        EXPECT_EQ(c.packages, outcome.packages) << outcome.log;
        EXPECT_TRUE(contains(outcome.output, c.says)) << outcome.output;
        EXPECT_EQ(1, count(outcome.actions, "prep base 2.0")) << record << outcome.log;
        EXPECT_EQ(c.postWeb, count(outcome.actions, "post web 2.0") - postWebBefore) << record << outcome.log;
        EXPECT_EQ(c.postBase, count(outcome.actions, "post base 2.0")) << record << outcome.log;
        EXPECT_NE(0, root.command(std::string("test -e ") + runRecord).status)
            << root.command(std::string("cat ") + runRecord).output;
        EXPECT_EQ("", root.command("dpkg --audit").output);
        EXPECT_TRUE(outcome.aptUnchanged);
    }
}

// A record at the run record's place that the installer cannot trust or read
// steers no run: a listing says so in one line and goes on, a request that
// would change the system stops before its first change and leaves the file
// for the operator. A record it can read but whose entry names a component
// the release lacks is not taken up: the request installs exactly what it asks
// and runs every action. Values of the record reach no output raw.
TEST_F(DemoInstall, ARecordTheInstallerCannotTrustSteersNoRun)
{
    // What a record would ask if it were taken up: mail besides the typical
    // components, and base's prep action and web's post action passed over.
    const std::string steering = "product\\tplumwick\\tplumwick-1.0\\ninstall\\tplumwick\\tmail\\n"
                                 "done\\tplumwick\\tprep plumwick/base 0\\ndone\\tplumwick\\tpost plumwick/web 0\\n";
    const std::string head = "# brimcore run in progress\\n";
    const std::string write = std::string("mkdir -p /var/brimcore && cd /var/brimcore && ");
    const std::string unused = "The record of an interrupted run /var/brimcore/run-in-progress is not used: ";
    struct Case {
        const char* what;
        std::string make;
        // What the notice says, and whether a request then stops.
        std::string notice;
        bool stops;
    } cases[] = {
        {"a FIFO", write + "mkfifo -m 600 run-in-progress", unused + "it is not a regular file.", true},
        {"another user's, writable by all",
         write + "printf '" + head + steering + "' > run-in-progress && chown nobody run-in-progress && "
                 "chmod 666 run-in-progress",
         unused + "it belongs to the user ID " + root.command("id -u nobody | tr -d '\\n'").output +
             ", not to the user the installer runs as.",
         true},
        {"garbage before valid lines",
         write + "printf '" + head + "\\001\\377 garbage\\n" + steering + "' > run-in-progress",
         unused + "its line 2 is not one the installer writes.", true},
        {"10 MB",
         write + "{ printf '" + head + steering + "'; yes \"$(printf 'done\\tplumwick\\tpackages')\" | "
                 "head -n 460000; } > run-in-progress",
         unused + "it is larger than 262144 bytes.", true},
        {"escape sequences in a product id",
         write + "printf '" + head + "product\\t\\033[31mevil\\033]0;owned\\007\\tr-1\\n' > run-in-progress",
         "An earlier run of the installer was interrupted while it was changing \\x1b[31mevil\\x1b]0;owned\\x07 "
         "to release r-1.",
         false},
        {"a component the release lacks",
         write + "printf '" + head + steering + "install\\tplumwick\\tghost\\n' > run-in-progress",
         "The interrupted run of plumwick (release plumwick-1.0) is not taken up: its record names the "
         "component ghost, which the release does not have.",
         false},
    };
    // The web front end's checker leaves a mark when it runs.
    ASSERT_EQ(0, root.command(std::string("sed -i '2i touch /srv/checker-ran' ") + catalogueInside +
                              "/plumwick/checks/examine-web.sh")
                     .status);
    const std::string clean = "rm -rf /var/lib/plumwick /var/brimcore /root/.quillmate /srv/checker-ran && "
                              "{ dpkg --purge plumwick-mail plumwick-web plumwick-core >/dev/null 2>&1; true; }";
    const std::string checkerRan = "test -e /srv/checker-ran";
    const std::string fileState = "stat -c '%F %U %a %s' /var/brimcore/run-in-progress; "
                                  "test -f /var/brimcore/run-in-progress && md5sum < /var/brimcore/run-in-progress";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, root.command(clean + " && " + c.make).status);
        const std::string before = root.command(fileState).output;

        const auto start = std::chrono::steady_clock::now();
        const Outcome listing = install("--enable-xml-output " + release("1.0") + "--show-components");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
        EXPECT_EQ(0, listing.status) << listing.output;
        EXPECT_TRUE(contains(listing.output, "status=\"ok\"")) << listing.output;
        EXPECT_EQ(before, root.command(fileState).output);

        ASSERT_EQ(0, root.command("rm -f /srv/checker-ran").status);
        const Outcome request = install(release("1.0") + "--installation-type typical");
        for (const Outcome* outcome : {&listing, &request}) {
            EXPECT_EQ(std::string::npos, outcome->output.find('\x1b')) << outcome->output;
            EXPECT_EQ(std::string::npos, outcome->log.find('\x1b'));
        }
        if (c.stops) {
            EXPECT_TRUE(contains(listing.output, c.notice)) << listing.output;
            EXPECT_NE(0, request.status) << request.output;
            EXPECT_TRUE(contains(request.output, c.notice)) << request.output;
            EXPECT_TRUE(contains(request.output, "cannot be used: ")) << request.output;
            EXPECT_TRUE(contains(request.output, "Nothing was changed. Check what it says, remove it and run the "
                                                 "installer again."))
                << request.output;
            EXPECT_EQ(Lines(), request.packages);
            EXPECT_EQ(Lines(), request.actions);
            EXPECT_EQ(before, root.command(fileState).output);
            // Refused before the run touches the package manager or runs a checker.
            for (const std::string* text : {&request.output, &request.log}) {
                EXPECT_FALSE(contains(*text, "Synchronizing")) << *text;
                EXPECT_FALSE(contains(*text, "apt-get")) << *text;
            }
            EXPECT_NE(0, root.command(checkerRan).status);
        } else {
            EXPECT_TRUE(contains(request.output, c.notice)) << request.output;
            EXPECT_EQ(0, request.status) << request.output;
            EXPECT_TRUE(contains(request.output, appliedText)) << request.output;
            EXPECT_EQ(Lines({"plumwick-core 1.0-1", "plumwick-web 1.0-1"}), request.packages);
            EXPECT_EQ(Lines({"prep base 1.0", "post web 1.0", "post base 1.0"}), request.actions) << request.log;
            EXPECT_FALSE(contains(request.log, "already ran in the interrupted run")) << request.log;
            EXPECT_EQ(0, root.command(checkerRan).status);
        }
        EXPECT_TRUE(request.aptUnchanged);
    }
}

// A package that dpkg shows unpacked but not configured is not installed,
// whoever left it so: a request that takes it in again has apt-get configure it
// (dpkg's journal is clean), and the run does not succeed with it left so.
TEST_F(DemoInstall, AnUnpackedPackageIsConfiguredByTheNextRequestForIt)
{
    const Lines all1 = {"plumwick-core 1.0-1", "plumwick-mail 1.0-1", "plumwick-web 1.0-1"};
    ASSERT_EQ(all1, install(release("1.0") + "--installation-type full").packages);
    // Its component on its own, which the run once found installed, and the
    // installation type, which it once refused for an installed product.
    for (const char* request : {"--install-component base", "--installation-type full"}) {
        SCOPED_TRACE(request);
        const ThrowawayRoot::Result unpacked = root.command(
            std::string("dpkg --unpack ") + catalogueInside + "/plumwick/repo/pool/plumwick-core_1.0-1_all.deb && "
            "dpkg-query -W -f '${db:Status-Abbrev}\\n' plumwick-core && dpkg --audit");
        ASSERT_TRUE(contains(unpacked.output, "iU")) << unpacked.output;
        ASSERT_TRUE(contains(unpacked.output, " plumwick-core ")) << unpacked.output;

        const Outcome outcome = install(release("1.0") + request);

        EXPECT_EQ(0, outcome.status) << outcome.output;
        EXPECT_TRUE(contains(outcome.output, appliedText)) << outcome.output;
        EXPECT_TRUE(contains(outcome.log, "Setting up plumwick-core (1.0-1) ...")) << outcome.log;
        EXPECT_EQ(all1, outcome.packages);
        EXPECT_EQ("", root.command("dpkg --audit").output);
        EXPECT_TRUE(outcome.aptUnchanged);
    }
}

// dpkg killed while it configures a package (with SIGKILL, as when the
// installer, apt-get and dpkg are cut off) leaves its journal in
// /var/lib/dpkg/updates: apt-get then refuses to run. The same request again
// fails naming the package and the command the operator must run, and does not
// run that command itself (it configures every pending package).
TEST_F(DemoInstall, DpkgKilledWhileConfiguringStopsTheNextRunWithTheCommand)
{
    const std::string base = release("1.0") + "--install-component base";
    ASSERT_EQ(Lines{"plumwick-core 1.0-1"}, install(base).packages);
    // The same version of the core, made here with a postinst that waits while
    // /srv/hold-postinst stands; dpkg and its postinst are killed meanwhile.
    const ThrowawayRoot::Result killed = root.command(
        "set -e; mkdir -p /srv/slow-core/DEBIAN /srv/slow-core/usr/share/plumwick-core; "
        "echo 1.0-1 > /srv/slow-core/usr/share/plumwick-core/version; "
        "printf 'Package: plumwick-core\\nVersion: 1.0-1\\nArchitecture: all\\n"
        "Maintainer: Plumwick Demo Works <demo@example.invalid>\\nDescription: a slow postinst\\n' "
        "> /srv/slow-core/DEBIAN/control; "
        "printf '#!/bin/sh\\ntouch /srv/postinst-started\\n"
        "while [ -e /srv/hold-postinst ]; do sleep 0.1; done\\n' > /srv/slow-core/DEBIAN/postinst; "
        "chmod 755 /srv/slow-core/DEBIAN/postinst; "
        "dpkg-deb --root-owner-group --build /srv/slow-core /srv/slow-core.deb >/dev/null; "
        "dpkg --unpack /srv/slow-core.deb >/dev/null; touch /srv/hold-postinst; "
        // dpkg leads a process group of its own, which takes in its postinst.
        "setsid dpkg --configure plumwick-core >/dev/null 2>&1 & dpkg=$!; "
        "for i in $(seq 600); do [ -e /srv/postinst-started ] && break; sleep 0.1; done; "
        "[ -e /srv/postinst-started ]; kill -9 -$dpkg; wait $dpkg || true; "
        "dpkg-query -W -f '${db:Status-Abbrev}\\n' plumwick-core");
    ASSERT_EQ(0, killed.status) << killed.output;
    ASSERT_TRUE(contains(killed.output, "iF")) << killed.output;
    const std::string journal = root.command("ls /var/lib/dpkg/updates").output;
    ASSERT_NE("", journal) << "dpkg's journal holds the interrupted run";

    const Outcome outcome = install(base);

    EXPECT_NE(0, outcome.status) << outcome.output;
    EXPECT_FALSE(contains(outcome.output, appliedText)) << outcome.output;
    EXPECT_TRUE(contains(outcome.output, "dpkg was interrupted and left these packages unconfigured: plumwick-core. "
                                         "Run 'dpkg --configure -a' (it configures every package that is pending, "
                                         "not only these), then run the installer again."))
        << outcome.output;
    // Nobody configured it for the operator: the journal and the package stand as dpkg left them.
    EXPECT_EQ(journal, root.command("ls /var/lib/dpkg/updates").output);
    EXPECT_EQ("iF \n", root.command("dpkg-query -W -f '${db:Status-Abbrev}\\n' plumwick-core").output);
    EXPECT_TRUE(outcome.aptUnchanged);

    // What the message asks of the operator, and the same request again, ends configured.
    ASSERT_EQ(0, root.command("rm /srv/hold-postinst").status);
    const ThrowawayRoot::Result configured = root.command("dpkg --configure -a && dpkg --audit");
    EXPECT_EQ(0, configured.status) << configured.output;
    // The failed run had run its pre action and left its record: the same
    // request names it and finishes it with the post action.
    const Outcome again = install(base);
    EXPECT_EQ(0, again.status) << again.output;
    EXPECT_TRUE(contains(again.output, "An earlier run of the installer was interrupted while it was changing "
                                       "plumwick to release plumwick-1.0."))
        << again.output;
    EXPECT_TRUE(contains(again.output, appliedText)) << again.output;
    EXPECT_EQ(Lines({"prep base 1.0", "post base 1.0", "prep base 1.0", "post base 1.0"}), again.actions);
    EXPECT_EQ(Lines{"plumwick-core 1.0-1"}, again.packages);
    EXPECT_EQ("", root.command("dpkg --audit").output);
    EXPECT_NE(0, root.command(std::string("test -e ") + runRecord).status);
}

// A mistyped installation type is the operator's error: refused with the
// release's types before apt refreshes anything, not sent to support.
TEST_F(DemoInstall, AnUnknownInstallationTypeIsRefusedBeforeAptRuns)
{
    const Outcome outcome = install(release("1.0") + "--installation-type nosuch");

    EXPECT_EQ(1, outcome.status) << outcome.output;
    EXPECT_TRUE(contains(outcome.output, "The product plumwick has no installation type 'nosuch' in the selected "
                                         "release. The release offers: typical, full, Full, Custom."))
        << outcome.output;
    EXPECT_FALSE(contains(outcome.output, "technical support")) << outcome.output;
    for (const char* aptSays : {"Reading package lists", "InRelease", "Get:", "Hit:"})
        EXPECT_FALSE(contains(outcome.output, aptSays)) << aptSays << " in\n" << outcome.output;
    EXPECT_FALSE(contains(outcome.log, "apt-get")) << outcome.log;
    EXPECT_EQ(Lines(), outcome.packages);
    EXPECT_TRUE(outcome.aptUnchanged);
}

// The catalogue named by its product list, as --help shows, installs as the
// catalogue named by its directory, through the same APT source line.
class DemoInstallSourceForm : public DemoInstall, public ::testing::WithParamInterface<std::string> {};

TEST_P(DemoInstallSourceForm, InstallsTheTypicalComponents)
{
    const Outcome outcome = install(release("1.0") + "--installation-type typical",
                                    catalogueInside + std::string("/") + GetParam());
    EXPECT_EQ(0, outcome.status) << outcome.output;
    EXPECT_TRUE(contains(outcome.output, appliedText)) << outcome.output;
    EXPECT_EQ(Lines({"plumwick-core 1.0-1", "plumwick-web 1.0-1"}), outcome.packages);
    EXPECT_TRUE(outcome.aptUnchanged);
    EXPECT_TRUE(contains(outcome.log, std::string("] file://") + catalogueInside +
                                          "/plumwick/repo bookworm-plumwick-1.0 main'\n"))
        << outcome.log;
}

INSTANTIATE_TEST_SUITE_P(BothForms, DemoInstallSourceForm, ::testing::Values("", "products.inf3"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.empty() ? std::string("Directory") : std::string("ProductList");
                         });

// The installer is killed with SIGKILL while dpkg installs, between the
// unpacking and the configuring (a dpkg hook holds the end of the unpacking):
// apt-get and dpkg finish alone. apt-get lets a broken pipe pass, and so does
// dpkg behind apt-get's pseudo-terminal; without that terminal (Dpkg::Use-Pty
// off, as machines are often set up) dpkg writes into the installer's output
// itself, and a broken pipe there once ended it half-way.
TEST_F(DemoInstall, AKilledInstallerLeavesAptGetAndDpkgToFinish)
{
    const char* const hook = "/usr/local/sbin/brim-slow-unpack";
    ASSERT_EQ(0, root.command(std::string("printf '#!/bin/sh\\n[ \"$DPKG_HOOK_ACTION\" = unpack ] || exit 0\\n"
                                          "touch /var/tmp/brim-unpacked\\nsleep 3\\n' > ") +
                              hook + " && chmod 755 " + hook + " && echo 'post-invoke=" + hook +
                              "' > /etc/dpkg/dpkg.cfg.d/brim-slow-unpack"
                              " && echo 'Dpkg::Use-Pty \"0\";' > /etc/apt/apt.conf.d/90brim-no-pty")
                     .status);
    const std::string installer = "cd /root && export APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions +
                                  "&& exec " + binaryInside + "/brimcore_installer --source " + catalogueInside +
                                  "/ " + release("1.0") + "--installation-type full";
    const ThrowawayRoot::Result killed = root.run([&installer](std::string& out) {
        const test::OrphanedRun run = test::killParentMidRun(
            [&installer] { ::execl("/bin/sh", "sh", "-c", installer.c_str(), static_cast<char*>(nullptr)); },
            [] { return ::access("/var/tmp/brim-unpacked", F_OK) == 0; }, 200);
        out += "killed mid-way: " + std::to_string(run.started && run.grouped) + "\n";
        out += "apt-get ended: " + std::to_string(run.ended) + "\n";
        return 0;
    });
    ASSERT_EQ(0, killed.status) << killed.output << root.console();
    EXPECT_EQ("killed mid-way: 1\napt-get ended: 1\n", killed.output) << root.console();

    EXPECT_EQ("", root.command("dpkg --audit 2>&1").output);
    EXPECT_EQ(Lines({"plumwick-core 1.0-1", "plumwick-mail 1.0-1", "plumwick-web 1.0-1"}),
              lines(root.command("dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\\n' 'plumwick-*' | "
                                 "sed -n 's/^ii *//p' | LC_ALL=C sort")
                        .output))
        << root.console();
}

// With --skip-cleanup the product's APT source stays where the run put it,
// whether the run listed, failed or installed; without it a listing puts
// /etc/apt back too. Between the cases the root's /etc/apt is put back by hand.
TEST_F(DemoInstall, SkipCleanupLeavesTheProductSourceInPlace)
{
    ASSERT_EQ(0, root.command("cp -a /etc/apt /srv/apt-before").status);
    struct Case {
        const char* what;
        std::string arguments;
        int status;
        bool kept;
        Lines packages;
    };
    const std::vector<Case> cases = {
        {"a listing restores", release("1.0") + "--show-components", 0, false, {}},
        {"a listing keeps", release("1.0") + "--show-components --skip-cleanup", 0, true, {}},
        {"a failed run keeps", release("1.0") + "--installation-type typical --skip-cleanup", 1, true, {}},
        {"an installation keeps", release("1.0") + "--install-component base --skip-cleanup", 0, true,
         {"plumwick-core 1.0-1"}},
    };
    // The typical installation takes the web front end, whose checker refuses.
    ASSERT_EQ(0, root.command("echo 'not here' > /etc/plumwick-web.forbidden").status);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = install(c.arguments);
        EXPECT_EQ(c.status, outcome.status) << outcome.output;
        EXPECT_EQ(c.packages, outcome.packages);
        EXPECT_EQ(!c.kept, outcome.aptUnchanged);
        const ThrowawayRoot::Result list = root.command("cat /etc/apt/sources.list.d/*quillmate*.list");
        if (c.kept) {
            EXPECT_TRUE(contains(list.output, std::string(" file://") + catalogueInside + "/plumwick/repo "))
                << list.output;
            // The kept source still serves apt on its own.
            EXPECT_TRUE(contains(root.command("apt-cache policy plumwick-web 2>&1").output, "bookworm-plumwick-1.0"));
        } else {
            EXPECT_NE(0, list.status) << list.output;
        }
        ASSERT_EQ(0, root.command("rm -rf /etc/apt && cp -a /srv/apt-before /etc/apt").status);
        ASSERT_EQ(aptBefore, root.fingerprint({"/etc/apt"}));
    }
}

// A catalogue behind a login given in the source URL: the run installs
// through it, while no file under /etc/apt that others can read, no command
// line of the run and not the log ever hold the password; /etc/apt comes out
// as it went in.
TEST_F(DemoInstall, ALoginInTheSourceUrlIsReadableByRootAloneWhileTheRunInstalls)
{
    const std::string installer =
        "APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions + "timeout 240 " + binaryInside + "/brimcore_installer ";
    const ThrowawayRoot::Result result = root.run(
        [&](std::string& out) {
            test::LoginRepoServer server("/", catalogueInside);
            std::atomic<bool> done{false};
            std::mutex mutex;
            std::set<std::string> seen;
            std::thread watcher([&] {
                while (!done) {
                    const Lines holders =
                        lines(test::passwordHolders() + test::passwordCommandLines());
                    {
                        std::lock_guard<std::mutex> lock(mutex);
                        seen.insert(holders.begin(), holders.end());
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
            // The location comes from root's rc file, as an operator keeps a
            // password off every command line.
            std::ofstream("/root/.quillmaterc", std::ios::app) << "SOURCE=" << server.location() << "\n";
            const std::string run = "rm -f /tmp/quillmate3.log; cd /root && " + installer + release("1.0") +
                                    "--install-component base >/tmp/login.out 2>&1; status=$?; " + installer +
                                    "--query-status >/dev/null 2>&1; exit $status";
            const int status = std::system(run.c_str());
            done = true;
            watcher.join();
            out += "status " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + "\n";
            for (const std::string& holder : seen)
                out += holder + "\n";
            out += "admitted: " + std::string(server.admitted > 0 ? "yes" : "no") + "\n";
            return 0;
        },
        300);
    EXPECT_EQ("status 0\npassword in /etc/apt/auth.conf.d/50dq_quillmate.conf 0600\nadmitted: yes\n", result.output)
        << root.command("cat /tmp/login.out").output;
    EXPECT_EQ("", root.command("grep -l s3cret /tmp/quillmate3.log /tmp/login.out").output)
        << "the log or the output shows the password";
    EXPECT_EQ("plumwick-core 1.0-1\n", root.command("dpkg-query -W -f='${Package} ${Version}\\n' plumwick-core").output);
    EXPECT_EQ(aptBefore, root.fingerprint({"/etc/apt"}));
}

// Whether the process `pid` has the installer's log open.
bool holdsTheLog(const std::string& pid)
{
    boost::system::error_code ec;
    for (boost::filesystem::directory_iterator it("/proc/" + pid + "/fd", ec), end; !ec && it != end;
         it.increment(ec)) {
        boost::system::error_code gone;
        if (boost::filesystem::read_symlink(it->path(), gone).string() == "/tmp/quillmate3.log")
            return true;
    }
    return false;
}

// A location on the command line in every form that holds the login: without
// a scheme (read as "http://"), as "http:" without slashes (libcurl's user
// "http"), as "file://" with a host, with a raw '#' in the password. The forms
// no tool reads as meant are refused before anything is fetched; the others
// run. No command line shows the password but an installer's own while it
// starts (its main wipes it before the log is opened), and neither the log nor
// the output ever holds it.
TEST_F(DemoInstall, ALocationInEveryFormWithALoginKeepsThePasswordOffCommandLinesAndTheLog)
{
    struct Case {
        const char* what;
        // The location after "PREFIX": %s stands for "127.0.0.1:PORT".
        std::string location;
        int status;
        const char* said;
    };
    const std::string password = test::loginPassword;
    const std::vector<Case> cases = {
        {"file with a host", "file://joe:" + password + "@%s/", 1, "holds a user name and password that cannot be"},
        {"raw hash", "http://joe:" + password + "#Hq7c@%s/", 1, "holds a user name and password that cannot be"},
        {"raw blank", "http://joe:" + password + " Bl7@%s/", 1, "holds a user name and password that cannot be"},
        {"http without slashes", "http:joe:" + password + "@%s/", 1, ""},
        {"no scheme", "joe:" + password + "@%s/", 0, appliedText},
    };
    const ThrowawayRoot::Result result = root.run(
        [&](std::string& out) {
            test::LoginRepoServer server("/", catalogueInside);
            const std::string hostPort = "127.0.0.1:" + std::to_string(server.http.port());
            for (const Case& c : cases) {
                std::string location = c.location;
                location.replace(location.find("%s"), 2, hostPort);
                // The location reaches the installer's argv and no other
                // command line: the script reads it and becomes the installer.
                std::ofstream("/root/location") << location;
                std::ofstream("/root/run.sh")
                    << "#!/bin/sh\n" << (leakOptions.empty() ? "" : "export " + leakOptions + "\n") << "exec " << binaryInside
                    << "/brimcore_installer --source \"$(cat /root/location)\" " << release("1.0")
                    << "--install-component base\n";
                ::chmod("/root/run.sh", 0700);
                std::atomic<bool> done{false};
                std::map<std::string, std::chrono::steady_clock::time_point> firstSeen;
                std::set<std::string> late;
                std::set<std::string> wiped;
                std::thread watcher([&] {
                    while (!done) {
                        const auto now = std::chrono::steady_clock::now();
                        boost::system::error_code ec;
                        for (boost::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end;
                             it.increment(ec)) {
                            const std::string pid = it->path().filename().string();
                            if (pid.find_first_not_of("0123456789") != std::string::npos || !test::inThisRoot(pid))
                                continue;
                            // Read before the command line: the installer
                            // opens its log only after its main has wiped it.
                            const bool holdsLog = holdsTheLog(pid);
                            const std::string line = test::commandLineOf(pid);
                            boost::system::error_code gone;
                            const std::string exe =
                                boost::filesystem::read_symlink("/proc/" + pid + "/exe", gone).string();
                            if (line.empty() || gone)
                                continue;
                            const std::string key = pid + " " + line.substr(0, line.find('\0'));
                            const auto first = firstSeen.emplace(key, now).first;
                            const bool shows = line.find(test::loginPassword) != std::string::npos;
                            if (!shows)
                                wiped.insert(key);
                            // Only the installer shows it, from its start
                            // until its main wipes it (seconds, under a
                            // sanitizer on a busy machine); never once
                            // wiped, and never another program.
                            const bool starting = exe == std::string(binaryInside) + "/brimcore_installer" && !holdsLog &&
                                                  !wiped.count(key) && now - first->second < std::chrono::seconds(30);
                            if (shows && !starting) {
                                std::string shown = line;
                                std::replace(shown.begin(), shown.end(), '\0', ' ');
                                late.insert(shown.replace(shown.find(test::loginPassword),
                                                          std::strlen(test::loginPassword), "PASSWORD"));
                            }
                        }
                        for (const std::string& holder : lines(test::passwordHolders()))
                            if (contains(holder, "readable by others"))
                                late.insert(holder);
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                });
                const std::string run = "rm -f /tmp/quillmate3.log; cd /root && APT_CONFIG=/srv/apt-no-retries.conf "
                                        "timeout 240 /root/run.sh >/tmp/login.out 2>&1; status=$?; " +
                                        leakOptions + binaryInside +
                                        "/brimcore_installer --query-status >/dev/null 2>&1; exit $status";
                const int status = std::system(run.c_str());
                done = true;
                watcher.join();
                std::ifstream outputFile("/tmp/login.out");
                const std::string output((std::istreambuf_iterator<char>(outputFile)), std::istreambuf_iterator<char>());
                std::ifstream logFile("/tmp/quillmate3.log");
                const std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
                out += std::string(c.what) + ": status " +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                       (contains(output, c.said) ? "" : " not told") +
                       (contains(output + log, password) ? " password in the output or the log" : "") + "\n";
                for (const std::string& holder : late)
                    out += "  " + holder + "\n";
                if (firstSeen.empty())
                    out += "  no process of the root was sampled\n";
                if (!contains(output, c.said) || contains(output + log, password))
                    out += output;
            }
            return 0;
        },
        900);
    std::string expected;
    for (const Case& c : cases)
        expected += std::string(c.what) + ": status " + std::to_string(c.status) + "\n";
    EXPECT_EQ(expected, result.output) << "status " << result.status << "\n" << root.console();
    EXPECT_EQ("plumwick-core 1.0-1\n", root.command("dpkg-query -W -f='${Package} ${Version}\\n' plumwick-core").output);
    EXPECT_EQ(aptBefore, root.fingerprint({"/etc/apt"}));
}

} // namespace

// A refused value must be told why: every setting of the demo that checks its
// value (a type other than a plain string, or a bound) has an error text.
TEST(DemoCatalogue, EverySettingWithACheckHasAnErrorText)
{
    const char* const unchecked[] = {"id", "type", "default-value", "behaviour", "lock"};
    int settings = 0;
    for (const char* release : {"1.0", "2.0"}) {
        const std::string path = std::string(DEMO_CATALOGUE) + "/plumwick/debian12-" + release + ".inf3";
        TiXmlDocument document(path);
        ASSERT_TRUE(document.LoadFile()) << path;
        TiXmlHandle root(document.RootElement());
        for (TiXmlElement* component = root.FirstChildElement("component").ToElement(); component;
             component = component->NextSiblingElement("component"))
            for (TiXmlElement* package = component->FirstChildElement("package"); package;
                 package = package->NextSiblingElement("package"))
                for (TiXmlElement* setting = TiXmlHandle(package).FirstChild("settings").FirstChildElement("setting").ToElement();
                     setting; setting = setting->NextSiblingElement("setting")) {
                    ++settings;
                    bool checked = std::string(setting->Attribute("type") ? setting->Attribute("type") : "") != "string";
                    for (const TiXmlAttribute* a = setting->FirstAttribute(); a; a = a->Next())
                        checked = checked || std::find(std::begin(unchecked), std::end(unchecked),
                                                       std::string(a->Name())) == std::end(unchecked);
                    const TiXmlElement* text = setting->FirstChildElement("error-message");
                    if (checked) {
                        EXPECT_TRUE(text && text->GetText() && *text->GetText())
                            << release << ": " << setting->Attribute("id");
                    }
                }
    }
    EXPECT_GT(settings, 0);
}

