// Whole installations through the web pages, for real: in a throwaway root
// the installer serves its web interface over a copy of the demo catalogue,
// headless Chromium (driven by web_walk/walk.js through playwright-core) logs
// in with root's password and walks the pages, and dpkg inside the root then
// shows what the walk installed. Every page's screenshot is kept in the build
// tree (browser/screenshots/walk).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <boost/filesystem.hpp>
#include <unistd.h>

#include "support/apt_root_reason.h"
#include "support/browser_check.h"
#include "support/demo_root_setup.h"
#include "support/temp_dir.h"
#include "support/text_lines.h"
#include "support/throwaway_root.h"
#include "throwaway/canary_catalogue.h"
#include "throwaway/installer_binds.h"

namespace {

using test::contains;
using test::ThrowawayRoot;

using test::builtCatalogueInside;
using test::catalogueInside;
const char* const walkInside = "/opt/brimcore-walk";
const char* const nodeModulesInside = "/opt/brimcore-node";
const char* const screenshotsInside = "/opt/brimcore-shots";
const char* const rootPassword = "Walk-the-p4ges";

// The copy's examination finds an issue the operator may pass over (exit 1),
// told over two lines with an address.
const char* const checkScript =
    "#!/bin/sh\n"
    "echo \"The site still serves the old front end.\" >&2\n"
    "echo \"See https://plumwick.example/upgrade-notes before going on.\" >&2\n"
    "exit 1\n";

const char* const emailRefusal = "Enter an e-mail address such as admin@example.com.";

// One word for /bin/sh.
std::string shellWord(const std::string& text)
{
    std::string word = "'";
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// The text between the line "== name" and the next such line.
std::string section(const std::string& output, const std::string& name)
{
    const std::string mark = "== " + name + "\n";
    const std::size_t from = output.find(mark);
    if (from == std::string::npos)
        return "(no " + name + ")";
    const std::size_t start = from + mark.size();
    const std::size_t end = output.find("\n== ", start - 1);
    return output.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

// The "name=value" lines the walk printed; a name seen twice keeps its last value.
std::map<std::string, std::string> reported(const std::string& text)
{
    std::map<std::string, std::string> seen;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string::size_type equals = line.find('=');
        if (equals != std::string::npos)
            seen[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return seen;
}

class WebWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = test::aptRootUnavailableReason();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        BRIM_REQUIRE_BROWSER(PLAYWRIGHT_CORE);
        ASSERT_TRUE(boost::filesystem::exists(std::string(DEMO_CATALOGUE) + "/products.inf3"))
            << "the build makes the demo catalogue (target demo_catalogue)";
        boost::filesystem::create_directories(WALK_SCREENSHOTS);
        leakOptions = test::installerBinds(root);
        root.bind(DEMO_CATALOGUE, builtCatalogueInside);
        root.bind(WALK_SCRIPTS, walkInside);
        root.bind(boost::filesystem::path(PLAYWRIGHT_CORE).parent_path().string(), nodeModulesInside);
        root.bind(WALK_SCREENSHOTS, screenshotsInside, false);
        const std::string setUp = test::demoRootSetUp(true) + " && echo 'root:" + rootPassword + "' | chpasswd";
        const ThrowawayRoot::Result made = root.command(setUp);
        ASSERT_EQ(0, made.status) << made.output;
    }

    // From here on the examination of the copy finds an issue the operator may pass over.
    void makeCheckWarn()
    {
        const ThrowawayRoot::Result made = root.command("printf '%s' " + shellWord(checkScript) + " > " +
                                                        catalogueInside + "/plumwick/checks/examine-web.sh");
        ASSERT_EQ(0, made.status) << made.output;
    }

    // Edits a file of the copy's product folder with the sed script `edit`,
    // which must change it.
    void editCopy(const std::string& file, const std::string& edit)
    {
        const std::string path = std::string(catalogueInside) + "/plumwick/" + file;
        const ThrowawayRoot::Result edited = root.command("cp " + path + " /tmp/before-edit && sed -i " +
                                                          shellWord(edit) + " " + path + " && ! cmp -s " +
                                                          path + " /tmp/before-edit");
        ASSERT_EQ(0, edited.status) << "no change by " << edit << ": " << edited.output;
    }

    // Runs the installer's batch command line with `arguments` inside the root.
    ThrowawayRoot::Result batch(const std::string& arguments)
    {
        const std::string installer = "APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions + "timeout 240 " +
                                      test::installerInside + "/brimcore_installer ";
        return root.command("cd /root && " + installer + "--source " + catalogueInside + "/ " + arguments +
                            "; status=$?; " + installer + "--query-status >/dev/null 2>&1; exit $status");
    }

    // Serves the web interface inside the root, plays `walk` in Chromium
    // there, ends the installer with an interrupt and returns what the walk
    // reported; `packages` gets the demo packages dpkg then shows installed.
    std::map<std::string, std::string> play(const std::string& walk)
    {
        const std::string site = "https://127.0.0.1:8447";
        const std::string script =
            "cd /root; rm -f /tmp/quillmate3.log\n"
            // English whatever language the machine has.
            "LC_ALL=C.UTF-8 APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions + test::installerInside +
            "/brimcore_installer --web-interface --disable-browser --source " + catalogueInside +
            "/ >/tmp/web-run.out 2>&1 &\n"
            "pid=$!\n"
            "for i in $(seq 1 600); do\n"
            "  curl -sk -o /dev/null " + site + "/css/style.css && break\n"
            "  kill -0 $pid 2>/dev/null || break\n"
            "  sleep 0.2\n"
            "done\n"
            "echo '== walk'\n"
            "HOME=/tmp/walk-home timeout 150 node " + walkInside + "/walk.js " + walk + " " + site + " '" +
            rootPassword + "' " + screenshotsInside + " /tmp/walk-profile " + nodeModulesInside +
            "/playwright-core 2>/tmp/walk.err\n"
            "echo \"walk_status=$?\"\n"
            "echo '== packages'\n"
            "dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\\n' 'plumwick-*' 2>/dev/null |"
            " sed -n 's/^ii *//p' | LC_ALL=C sort\n"
            "kill -INT $pid; wait $pid\n"
            "echo '== walk errors'; cat /tmp/walk.err\n"
            "echo '== output'; cat /tmp/web-run.out\n"
            "echo '== log'; tail -n 40 /tmp/quillmate3.log\n"
            "echo '== end'\n";
        const auto started = std::chrono::steady_clock::now();
        const ThrowawayRoot::Result result = root.command("mkdir -p /tmp/walk-home && " + script, 240);
        const auto seconds =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
        std::cout << "[ walk ] " << walk << " took " << seconds << " s\n";
        const std::string& out = result.output;
        trail = section(out, "walk") + "-- walk errors --\n" + section(out, "walk errors") + "\n-- installer --\n" +
                section(out, "output") + "\n-- log --\n" + section(out, "log");
        packages = section(out, "packages");
        std::map<std::string, std::string> seen = reported(section(out, "walk"));
        EXPECT_EQ("0", seen["walk_status"]) << trail;
        return seen;
    }

    // A batch run of release 2.0 "full", killed while web's post action, the
    // first of the two, runs; the record stands. The action sleeps a length
    // of its own, as other tests end theirs by pattern.
    void cutInWebsPostAction()
    {
        editCopy("debian12-2.0.inf3",
                 "s|exec-cmd=\"echo 'post web 2.0'|exec-cmd=\"if [ -e /tmp/slow ]; then sleep 3599; fi; echo 'post web 2.0'|");
        const std::string installer = "APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions + test::installerInside +
                                      "/brimcore_installer --source " + catalogueInside + "/ ";
        const ThrowawayRoot::Result killed = root.command(
            "touch /tmp/slow; cd /root && " + installer +
            "--select-product-id plumwick --select-release-id plumwick-2.0 --installation-type full >/tmp/killed.out "
            "2>&1 & pid=$!; i=0; until grep -q 'prep base 2.0' /var/lib/plumwick/actions.log 2>/dev/null && "
            "pgrep -f 'sleep 359[9]' >/dev/null; do i=$((i+1)); [ $i -lt 1800 ] || break; sleep 0.1; done; "
            "kill -9 $pid; wait $pid; pkill -9 -f 'sleep 359[9]'; " + installer + "--query-status >/dev/null 2>&1; "
            "rm /tmp/slow; test -e /var/brimcore/run-in-progress");
        ASSERT_EQ(0, killed.status) << killed.output;
    }

    // After the walk that finished the cut run: the full product, its post
    // actions each once after the prep action the cut run did, the
    // micro-update, and no record.
    void expectTheCutRunFinished(std::map<std::string, std::string>& seen)
    {
        EXPECT_EQ("/install_progress.html", seen["progress_path"]);
        EXPECT_EQ("yes", seen["success_shown"]);
        EXPECT_EQ("0", seen["page_errors"]) << seen["page_error_texts"];
        EXPECT_EQ("plumwick-core 2.0-1\nplumwick-mail 2.0-1\nplumwick-web 2.0-1\n", packages);
        EXPECT_EQ("prep base 2.0\npost web 2.0\npost base 2.0\n",
                  root.command("cat /var/lib/plumwick/actions.log").output);
        EXPECT_EQ("patch 2.0-1\n", root.command("cat /var/lib/plumwick/patch-level").output);
        EXPECT_NE(0, root.command("test -e /var/brimcore/run-in-progress").status);
    }

    ThrowawayRoot root;
    std::string leakOptions;
    // What the walk, the installer and its log wrote, for failure messages.
    std::string trail;
    // "name version" of each demo package installed after the walk, a line each.
    std::string packages;
};

TEST_F(WebWalk, InstallsRelease2ThroughEveryPage)
{
    makeCheckWarn();
    // The packages install in a blink: a slow last action keeps the gauge up
    // for the page's once-a-second poll to see.
    editCopy("debian12-2.0.inf3", "s|exec-cmd=\"echo 'post base 2.0'|exec-cmd=\"sleep 3; echo 'post base 2.0'|");
    std::map<std::string, std::string> seen = play("install");
    SCOPED_TRACE(trail);
    EXPECT_EQ("", seen["failure"]);
    EXPECT_EQ("/summary.html", seen["after_login"]);
    EXPECT_TRUE(contains(seen["chosen_release"], "2.0")) << seen["chosen_release"];
    EXPECT_EQ("typical", seen["chosen_type"]);
    EXPECT_EQ("no-repeat", seen["icon_repeat"]);
    EXPECT_EQ("/select_components.html", seen["components_path"]);
    EXPECT_EQ("none", seen["heading_band"]);
    EXPECT_EQ("/examine.html", seen["examine_path"]);
    EXPECT_TRUE(contains(seen["examine_text"], "old front end.\\nSee https://plumwick.example/upgrade-notes"))
        << seen["examine_text"];
    EXPECT_EQ("1", seen["examine_links"]) << "the address becomes a link";
    EXPECT_EQ("/cp.html", seen["settings_path"]);
    EXPECT_EQ("label form-error", seen["email_block"]) << "the wrong address is refused at its field";
    EXPECT_TRUE(contains(seen["email_error"], emailRefusal)) << seen["email_error"];
    EXPECT_EQ("/install_progress.html", seen["progress_path"]);
    EXPECT_EQ("yes", seen["gauge_moved"]) << seen["gauge_widths"];
    EXPECT_TRUE(contains(seen["log_head"], "Installation started")) << seen["log_head"];
    EXPECT_EQ("yes", seen["success_shown"]);
    EXPECT_TRUE(contains(seen["summary_after"], "2.0")) << seen["summary_after"];
    EXPECT_EQ("0", seen["page_errors"]) << seen["page_error_texts"];
    EXPECT_EQ("plumwick-core 2.0-1\nplumwick-mail 2.0-1\nplumwick-web 2.0-1\n", packages);
}

TEST_F(WebWalk, AddsTheMailComponent)
{
    const ThrowawayRoot::Result installed =
        batch("--select-product-id plumwick --select-release-id plumwick-2.0 --installation-type typical");
    ASSERT_EQ(0, installed.status) << installed.output;
    std::map<std::string, std::string> seen = play("add_component");
    SCOPED_TRACE(trail);
    EXPECT_EQ("", seen["failure"]);
    EXPECT_EQ("/add_components.html", seen["components_path"]);
    EXPECT_EQ("/install_progress.html", seen["progress_path"]);
    EXPECT_EQ("yes", seen["success_shown"]);
    EXPECT_EQ("0", seen["page_errors"]) << seen["page_error_texts"];
    EXPECT_EQ("plumwick-core 2.0-1\nplumwick-mail 2.0-1\nplumwick-web 2.0-1\n", packages);
}

// The demo's 2.0 build allows uninstalling: the mail component goes through its
// drop-down menu, and the page tells of success only once dpkg no longer
// lists the package. dpkg starts a few seconds after apt-get here, so a page
// that did not follow the removal would end while the package is still there.
TEST_F(WebWalk, RemovesTheMailComponent)
{
    const ThrowawayRoot::Result installed =
        batch("--select-product-id plumwick --select-release-id plumwick-2.0 --installation-type full");
    ASSERT_EQ(0, installed.status) << installed.output;
    const ThrowawayRoot::Result slowed =
        root.command("echo 'DPkg::Pre-Invoke {\"sleep 3\";};' >> /srv/apt-no-retries.conf");
    ASSERT_EQ(0, slowed.status) << slowed.output;
    std::map<std::string, std::string> seen = play("remove_component");
    SCOPED_TRACE(trail);
    EXPECT_EQ("", seen["failure"]);
    EXPECT_EQ("/add_components.html", seen["components_path"]);
    EXPECT_EQ("remove", seen["mail_state"]);
    EXPECT_EQ("/install_progress.html", seen["progress_path"]);
    EXPECT_EQ("yes", seen["success_shown"]);
    EXPECT_EQ("plumwick-core\\nplumwick-web\\n", seen["packages_at_end"]) << seen["percentages"];
    EXPECT_EQ("0", seen["page_errors"]) << seen["page_error_texts"];
    EXPECT_EQ("plumwick-core 2.0-1\nplumwick-web 2.0-1\n", packages);
}

TEST_F(WebWalk, UpgradesFromRelease1To2)
{
    const ThrowawayRoot::Result installed =
        batch("--select-product-id plumwick --select-release-id plumwick-1.0 --installation-type typical");
    ASSERT_EQ(0, installed.status) << installed.output;
    makeCheckWarn();
    std::map<std::string, std::string> seen = play("upgrade");
    SCOPED_TRACE(trail);
    EXPECT_EQ("", seen["failure"]);
    EXPECT_TRUE(contains(seen["summary_before"], "1.0")) << seen["summary_before"];
    EXPECT_EQ("/examine.html", seen["examine_path"]) << "the upgrade is examined too";
    EXPECT_EQ("/install_progress.html", seen["progress_path"]);
    EXPECT_EQ("yes", seen["success_shown"]);
    EXPECT_TRUE(contains(seen["summary_after"], "2.0")) << seen["summary_after"];
    EXPECT_EQ("0", seen["page_errors"]) << seen["page_error_texts"];
    EXPECT_EQ("plumwick-core 2.0-1\nplumwick-web 2.0-1\n", packages);
}

// A batch run killed in web's post action: the summary and the releases page
// name it, the releases page offers that release again, and the components
// page, left as it is, finishes it: web's and base's post actions run once,
// the action done before not again.
TEST_F(WebWalk, FinishesARunThatWasCutShort)
{
    ASSERT_NO_FATAL_FAILURE(cutInWebsPostAction());
    std::map<std::string, std::string> seen = play("resume");
    SCOPED_TRACE(trail);
    EXPECT_EQ("", seen["failure"]);
    for (const char* notice : {"summary_notice", "interrupted_notice"})
        EXPECT_TRUE(contains(seen[notice], "An earlier run of the installer was interrupted while it was changing "
                                           "plumwick to release plumwick-2.0."))
            << notice << ": " << seen[notice];
    EXPECT_EQ("/iup.html", seen["releases_path"]);
    EXPECT_FALSE(contains(seen["releases_text"], "latest product versions")) << seen["releases_text"];
    EXPECT_NE("0", seen["releases_offered"]);
    expectTheCutRunFinished(seen);
}

// The same cut, finished by asking for its release again on the releases page.
TEST_F(WebWalk, FinishesARunThatWasCutShortThroughItsRelease)
{
    ASSERT_NO_FATAL_FAILURE(cutInWebsPostAction());
    std::map<std::string, std::string> seen = play("upgrade");
    SCOPED_TRACE(trail);
    EXPECT_EQ("", seen["failure"]);
    EXPECT_TRUE(contains(seen["chosen_release"], "2.0")) << seen["chosen_release"];
    expectTheCutRunFinished(seen);
}

// A removal of web whose package script fails leaves its change in the
// record; the same session's next job, which the operator starts to add mail,
// shows that removal on the summary and on the components page as the failed
// job's before it carries it out, and then does only what the pages showed.
TEST_F(WebWalk, AFailedRemovalIsShownBeforeTheNextJobCarriesItOut)
{
    const ThrowawayRoot::Result installed =
        batch("--select-product-id plumwick --select-release-id plumwick-2.0 --installation-type typical");
    ASSERT_EQ(0, installed.status) << installed.output;
    // The package's removal script fails once, while its mark is there.
    const ThrowawayRoot::Result broken = root.command(
        "printf '#!/bin/sh\\nif [ -e /etc/plumwick-fail-prerm ]; then rm -f /etc/plumwick-fail-prerm; "
        "echo \"prerm of plumwick-web fails\" >&2; exit 1; fi\\n' > /var/lib/dpkg/info/plumwick-web.prerm && "
        "chmod 755 /var/lib/dpkg/info/plumwick-web.prerm && touch /etc/plumwick-fail-prerm");
    ASSERT_EQ(0, broken.status) << broken.output;
    std::map<std::string, std::string> seen = play("failed_removal");
    SCOPED_TRACE(trail);
    EXPECT_EQ("", seen["failure"]);
    EXPECT_EQ("", seen["summary_before_failure"]);
    EXPECT_EQ("remove", seen["first_web_state"]);
    EXPECT_EQ("no", seen["first_success_shown"]);
    EXPECT_EQ("yes", seen["first_error_note_shown"]);
    EXPECT_NE(0, root.command("test -e /etc/plumwick-fail-prerm").status) << "the removal script did not run";
    EXPECT_TRUE(contains(seen["summary_after_failure"],
                         "The installation of plumwick to release plumwick-2.0 did not finish."))
        << seen["summary_after_failure"];
    EXPECT_FALSE(contains(seen["summary_after_failure"], "interrupted")) << seen["summary_after_failure"];
    EXPECT_EQ("/add_components.html", seen["components_path"]);
    EXPECT_EQ("(to be removed: left by the earlier run)", seen["web_hint"]);
    EXPECT_EQ("yes", seen["web_hint_visible"]);
    EXPECT_TRUE(contains(seen["web_hint_class"], "from-earlier-run")) << seen["web_hint_class"];
    EXPECT_EQ("remove", seen["web_state"]);
    EXPECT_EQ("install", seen["chosen_mail"]);
    EXPECT_EQ("yes", seen["success_shown"]);
    EXPECT_EQ("0", seen["page_errors"]) << seen["page_error_texts"];
    // Mail added as asked, web removed as the page showed.
    EXPECT_EQ("plumwick-core 2.0-1\nplumwick-mail 2.0-1\n", packages);
    EXPECT_NE(0, root.command("test -e /var/brimcore/run-in-progress").status);
}

// The install walk over a copy whose catalogue texts, examination message
// and install action output carry markup: on every page the markup neither
// runs nor makes an element, the texts show as they are, every page's script
// works, and the component with the hostile name is installed.
TEST_F(WebWalk, CanaryMarkupStaysTextOnEveryPage)
{
    const test::CanaryNames names;
    test::TempDir made;
    test::makeCanaryCatalogue(DEMO_CATALOGUE, made.file("catalogue"), names);
    const std::string shots = (boost::filesystem::path(WALK_SCREENSHOTS).parent_path() / "canary").string();
    // Only this run's pages: numbering differs from run to run.
    boost::filesystem::remove_all(shots);
    boost::filesystem::create_directories(shots);
    root.bind(made.file("catalogue"), "/opt/canary-catalogue");
    // Over the walk's own folder: the canary's pages are kept apart.
    root.bind(shots, screenshotsInside, false);
    const ThrowawayRoot::Result copied =
        root.command(std::string("rm -rf ") + catalogueInside + " && cp -R /opt/canary-catalogue " + catalogueInside);
    ASSERT_EQ(0, copied.status) << copied.output;

    std::map<std::string, std::string> seen = play("canary");
    SCOPED_TRACE(trail);
    EXPECT_EQ("", seen["failure"]);

    // The words each page must show right before the markup.
    const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
        {"login", {}},
        {"summary", {}},
        {"releases", {"Canary Suite", "Canary 2.0", "typical", "Core and web"}},
        {"components", {"Canary Suite", "Core service", "Web front end", "Mail relay"}},
        {"components-changed", {"Mail relay"}},
        {"examine", {"site check", "Careful"}},
        {"settings", {"Canary Suite", "Core service", "Site title", "Canary site"}},
        {"settings-refused", {"Site title", "Canary site"}},
        {"progress", {"Canary Suite"}},
        // The page's console carries the installer's messages, not the
        // output of the commands it runs: the action's markup stays away.
        {"progress-done", {"Canary Suite"}},
        {"summary-after", {"Canary Suite"}},
    };
    for (const auto& page : pages) {
        const std::string& texts = seen["canary_" + page.first + "_texts"];
        EXPECT_EQ("undefined 0", seen["canary_" + page.first]) << page.first << ": the markup ran or made an image";
        for (const std::string& word : page.second)
            EXPECT_TRUE(contains(texts + "|", word + "|")) << page.first << " lacks " << word << ": " << texts;
    }
    EXPECT_EQ("1", seen["canary_examine_links"]) << "the address after the markup becomes a link";
    EXPECT_EQ("label form-error", seen["email_block"]) << "the settings page's checks still work";
    EXPECT_EQ("yes", seen["success_shown"]);
    EXPECT_EQ("undefined", seen["xss"]);
    EXPECT_EQ("0", seen["page_errors"]) << seen["page_error_texts"];
    EXPECT_EQ("plumwick-core 2.0-1\nplumwick-mail 2.0-1\nplumwick-web 2.0-1\n", packages);
}

} // namespace
