// Paths of the web session that load a component tree, and so configure APT:
// each session runs in a throwaway root, the loop in a copy of this process
// there, over a copy of the built demo catalogue. Nothing is installed by the
// session; each body reports what it saw as lines that the test checks.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <boost/filesystem.hpp>

#include "common/error.h"
#include "common/options.h"
#include "run/feedback.h"
#include "support/apt_root_reason.h"
#include "support/temp_dir.h"
#include "support/throwaway_root.h"
#include "webui/loop_client.h"
#include "webui/loop_fixture.h"
#include "webui/web_install_fixture.h"

namespace {

using test::ThrowawayRoot;

using test::builtCatalogueInside;
using test::catalogueInside;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The program's start-up and the loop inside the root, as the installation
// tests have them; nothing here installs.
class RootSession {
public:
    RootSession()
    {
        test::prepareSession("/root/web-session.log", std::chrono::seconds(120));
        Feedback::flagDirectory() = "/root/flags";
        Options::instance().webDefaultPage.clear();
        loop.reset(new test::LoopThread);
    }

    ~RootSession()
    {
        if (!ended)
            end();
    }

    std::string ask(const std::string& command, const std::string& attributes = "", const std::string& body = "")
    {
        return loop->ask(command, attributes, body);
    }

    std::string page() { return ask("get_current_page"); }

    // Ends the session with "exit"; how it ended.
    std::string end()
    {
        ended = true;
        loop->ask("exit");
        return loop->join();
    }

private:
    std::unique_ptr<test::LoopThread> loop;
    bool ended = false;
};

std::string pageAnswer(const char* page)
{
    return std::string("<quillmate status=\"ok\"><page id=\"") + page + "\" /></quillmate>";
}

std::string selectRelease(const std::string& release, const std::string& type, bool customize)
{
    return "<products><product id=\"plumwick\" release_id=\"" + release + "\" installation_type=\"" + type +
           "\" customize=\"" + (customize ? "true" : "false") + "\"/></products>";
}

std::string chooseComponents(const std::string& components)
{
    return "<products><product id=\"plumwick\"><components>" + components + "</components></product></products>";
}

std::string install(const std::string& name) { return "<component id=\"" + name + "\" state=\"install\"/>"; }

class WebLoopTreePaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = test::aptRootUnavailableReason();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        ASSERT_TRUE(boost::filesystem::exists(std::string(DEMO_CATALOGUE) + "/products.inf3"))
            << "the build makes the demo catalogue (target demo_catalogue)";
        const std::string copying = "cp -R '" + std::string(DEMO_CATALOGUE) + "' '" + copy.file("catalogue") + "'";
        ASSERT_EQ(0, std::system(copying.c_str()));
        // The web front end needs the mail relay: choosing it alone pulls that in.
        test::editFile(copy.file("catalogue/plumwick/debian12-2.0.inf3"),
                       "<keypackage name=\"plumwick-web\"/>\n    </keypackages>\n    <requires>base</requires>",
                       "<keypackage name=\"plumwick-web\"/>\n    </keypackages>\n    <requires>mail</requires>");
        test::editFile(copy.file("catalogue/plumwick/product.inf3"), "tags=\"release\">",
                       "tags=\"release\">\n    <caution>Back up the site before 2.0.</caution>");
        root.bind(copy.file("catalogue"), builtCatalogueInside);
        const std::string setUp = test::demoRootSetUp(false);
        const ThrowawayRoot::Result made = root.command(setUp);
        ASSERT_EQ(0, made.status) << made.output;
    }

    // Runs `body` in a session inside the root and answers its report.
    std::string session(const std::function<void(RootSession&, std::string&)>& body)
    {
        const ThrowawayRoot::Result run = root.run(
            [&body](std::string& out) {
                RootSession loop;
                body(loop, out);
                out += "ending: " + loop.end() + "\n";
                return 0;
            },
            300);
        EXPECT_EQ(0, run.status) << run.output << "\n" << root.console();
        if (!contains(run.output, "ending: returned\n"))
            ADD_FAILURE() << run.output << "\n"
                          << root.command("grep -v DEBUG /root/web-session.log | tail -40").output;
        return run.output;
    }

    test::TempDir copy;
    ThrowawayRoot root;
};

TEST_F(WebLoopTreePaths, ACautionedReleaseIsTakenWhenSelectedAgainAndKeptWhenAnotherIsRefused)
{
    const std::string out = session([](RootSession& s, std::string& out) {
        s.ask("get_releases_list");
        const std::string selection = selectRelease("plumwick-2.0", "full", false);
        out += "first: " + s.ask("product_selection", "", selection) + "\n";
        out += "first page: " + s.page() + "\n";
        out += "again: " + s.ask("product_selection", "", selection) + "\n";
        out += "page after: " + s.page() + "\n";
        // A refused selection keeps the one the loaded tree belongs to.
        out += "refused: " + s.ask("product_selection", "", selectRelease("plumwick-9.9", "full", false)) + "\n";
        out += "releases after: " + s.ask("get_releases_list") + "\n";
    });
    EXPECT_TRUE(contains(out, "<warning>Back up the site before 2.0.</warning>")) << out;
    EXPECT_TRUE(contains(out, "refused: <quillmate status=\"error\" error_message=\"There is no release with ID "
                              "plumwick-9.9 in plumwick&#x0A;\" error_class=\"user\" />\n"))
        << out;
    const std::size_t after = out.find("releases after: ");
    ASSERT_NE(std::string::npos, after) << out;
    EXPECT_TRUE(contains(out.substr(after), "<release id=\"plumwick-2.0\" version=\"2.0\" name=\"Plumwick Demo Suite "
                                            "2.0\" display_tag=\"release\" selected=\"true\""))
        << out;
    EXPECT_TRUE(contains(out, "first page: " + pageAnswer("releases") + "\n")) << out;
    EXPECT_TRUE(contains(out, "again: " + test::plainOk + "\n")) << out;
    EXPECT_TRUE(contains(out, "page after: " + pageAnswer("params") + "\n")) << out;
}

TEST_F(WebLoopTreePaths, AChoiceThatPullsDependenciesIsConfirmedBySendingItAgain)
{
    const std::string out = session([](RootSession& s, std::string& out) {
        s.ask("get_releases_list");
        // The release's caution is answered first; the selection is taken the second time.
        s.ask("product_selection", "", selectRelease("plumwick-2.0", "", true));
        s.ask("product_selection", "", selectRelease("plumwick-2.0", "", true));
        out += "page: " + s.page() + "\n";
        const std::string web = chooseComponents(install("base") + install("web"));
        out += "asked: " + s.ask("component_selection", "", web) + "\n";
        out += "page asked: " + s.page() + "\n";
        // A changed choice is asked about anew, not taken as the confirmation.
        out += "changed: " + s.ask("component_selection", "", chooseComponents(install("web"))) + "\n";
        out += "again: " + s.ask("component_selection", "", chooseComponents(install("web"))) + "\n";
        out += "page after: " + s.page() + "\n";
        out += "components: " + s.ask("get_components_list") + "\n";
    });
    const std::string mailPulled =
        "<dependencies_info><component id=\"mail\" description=\"Plumwick mail relay\" type=\"install\" />"
        "</dependencies_info></quillmate>\n";
    EXPECT_TRUE(contains(out, "page: " + pageAnswer("components") + "\n")) << out;
    EXPECT_TRUE(contains(out, "asked: <quillmate status=\"warning\"><products>")) << out;
    EXPECT_TRUE(contains(out, mailPulled)) << out;
    EXPECT_TRUE(contains(out, "page asked: " + pageAnswer("components") + "\n")) << out;
    EXPECT_TRUE(contains(out, "changed: <quillmate status=\"warning\"><products>")) << out;
    EXPECT_TRUE(contains(out, "again: " + test::plainOk + "\n")) << out;
    EXPECT_TRUE(contains(out, "page after: " + pageAnswer("params") + "\n")) << out;
    // The confirmed choice holds the pulled-in relay.
    EXPECT_TRUE(contains(out, "<component id=\"mail\" action=\"install\"")) << out;
    const std::size_t mail = out.find("components: ");
    ASSERT_NE(std::string::npos, mail) << out;
    EXPECT_TRUE(contains(out.substr(mail), "id=\"mail\" action=\"install\"")) << out;
    EXPECT_TRUE(contains(out.substr(out.find("id=\"mail\"", mail)), "markedForInstall=\"true\"")) << out;
}

// A choice that drops the required core on a fresh install is refused whole,
// and the next choice is taken as it stands.
TEST_F(WebLoopTreePaths, ARefusedChoiceIsAnsweredAndTheNextOneTaken)
{
    const std::string out = session([](RootSession& s, std::string& out) {
        s.ask("get_releases_list");
        out += "selected: " + s.ask("product_selection", "", selectRelease("plumwick-1.0", "typical", true)) + "\n";
        out += "page: " + s.page() + "\n";
        const std::string choice =
            chooseComponents(install("mail") + "<component id=\"base\" state=\"remove\"/>");
        out += "refused: " + s.ask("component_selection", "", choice) + "\n";
        out += "taken: " + s.ask("component_selection", "", chooseComponents(install("web"))) + "\n";
        out += "components: " + s.ask("get_components_list") + "\n";
    });
    EXPECT_TRUE(contains(out, "page: " + pageAnswer("components") + "\n")) << out;
    EXPECT_TRUE(contains(out, "refused: <quillmate status=\"error\" error_message=\"Unable to exclude the component "
                              "plumwick/base:&#x0A;it is required component.&#x0A;\" error_class=\"user\" />\n"))
        << out;
    EXPECT_TRUE(contains(out, "taken: " + test::plainOk + "\n")) << out;
    const std::size_t at = out.find("components: ");
    ASSERT_NE(std::string::npos, at) << out;
    const std::string components = out.substr(at, out.find('\n', at) - at);
    const auto marked = [&components](const std::string& name) {
        const std::size_t element = components.find("<component id=\"" + name + "\"");
        if (element == std::string::npos)
            return std::string("missing");
        const std::string text = components.substr(element, components.find("/>", element) - element);
        return std::string(contains(text, "markedForInstall=\"true\"") ? "install" : "no");
    };
    EXPECT_EQ("install", marked("base")) << components;
    EXPECT_EQ("install", marked("web")) << components;
    EXPECT_EQ("no", marked("mail")) << components;
}

TEST_F(WebLoopTreePaths, ExaminationFindingsWaitUntilTheOperatorIgnoresThem)
{
    ASSERT_EQ(0, root.command("echo 'a shared host' > /etc/plumwick-web.forbidden").status);
    const std::string out = session([](RootSession& s, std::string& out) {
        s.ask("get_releases_list");
        const std::string selection = selectRelease("plumwick-1.0", "typical", false);
        out += "selected: " + s.ask("product_selection", "", selection) + "\n";
        out += "page: " + s.page() + "\n";
        out += "findings: " + s.ask("get_pre_examine") + "\n";
        out += "kept: " + s.ask("set_pre_examine", "", "<examine ignore=\"false\"/>") + "\n";
        out += "page kept: " + s.page() + "\n";
        out += "ignored: " + s.ask("set_pre_examine", "", "<examine ignore=\"true\"/>") + "\n";
        out += "page after: " + s.page() + "\n";
    });
    EXPECT_TRUE(contains(out, "page: " + pageAnswer("examine") + "\n")) << out;
    EXPECT_TRUE(contains(out, "a shared host")) << out;
    EXPECT_TRUE(contains(out, "kept: <quillmate status=\"warning\">")) << out;
    EXPECT_TRUE(contains(out, "page kept: " + pageAnswer("examine") + "\n")) << out;
    EXPECT_TRUE(contains(out, "ignored: " + test::plainOk + "\n")) << out;
    EXPECT_TRUE(contains(out, "page after: " + pageAnswer("params") + "\n")) << out;
}

// A record of an interrupted run that the installer cannot use stops the
// release's choice before the session writes its APT source, synchronises the
// index or runs the release's checker.
TEST_F(WebLoopTreePaths, AnUnusableRunRecordIsRefusedBeforeAptIsConfigured)
{
    ASSERT_EQ(0, root.command("mkdir -p /var/brimcore && printf '# brimcore run in progress\\n\\001 garbage\\n"
                              "product\\tplumwick\\tplumwick-1.0\\n' > /var/brimcore/run-in-progress && "
                              "chmod 600 /var/brimcore/run-in-progress")
                     .status);
    const std::string out = session([](RootSession& s, std::string& out) {
        s.ask("get_releases_list");
        const std::string selection = selectRelease("plumwick-1.0", "typical", false);
        out += "selected: " + s.ask("product_selection", "", selection) + "\n";
        out += "page: " + s.page() + "\n";
        out += boost::filesystem::exists("/etc/apt/sources.list.d/50dq_quillmate.list") ? "apt source written\n"
                                                                                        : "no apt source\n";
    });
    EXPECT_TRUE(contains(out, "The record of an interrupted run /var/brimcore/run-in-progress cannot be used: its "
                              "line 2 is not one the installer writes. Nothing was changed."))
        << out;
    EXPECT_TRUE(contains(out, "no apt source\n")) << out;
    const std::string log = root.command("cat /root/web-session.log").output;
    EXPECT_FALSE(contains(log, "Synchronizing")) << log;
    EXPECT_FALSE(contains(log, "apt-get update")) << log;
    EXPECT_FALSE(contains(log, "component checkers")) << log;
}

TEST_F(WebLoopTreePaths, TheUpdateListGoesBackToTheInstalledReleases)
{
    const ThrowawayRoot::Result installed = root.command(
        std::string("dpkg -i ") + catalogueInside + "/plumwick/repo/pool/plumwick-core_1.0-1_all.deb " +
        catalogueInside + "/plumwick/repo/pool/plumwick-web_1.0-1_all.deb");
    ASSERT_EQ(0, installed.status) << installed.output;
    const std::string out = session([](RootSession& s, std::string& out) {
        out += "releases: " + s.ask("get_releases_list") + "\n";
        out += "update: " + s.ask("get_components_for_update") + "\n";
        out += "page: " + s.page() + "\n";
        out += "settings page first: " + s.ask("set_component_params", "", "<products/>") + "\n";
        // After a move to 2.0 (its caution first), the update list goes back to the installed release.
        s.ask("product_selection", "", selectRelease("plumwick-2.0", "", true));
        out += "moved: " + s.ask("product_selection", "", selectRelease("plumwick-2.0", "", true)) + "\n";
        out += "on 2.0: " + s.ask("get_components_list") + "\n";
        out += "back: " + s.ask("get_components_for_update") + "\n";
        out += "releases back: " + s.ask("get_releases_list") + "\n";
    });
    EXPECT_TRUE(contains(out, "current_version=\"1.0\"")) << out;
    const std::size_t update = out.find("update: ");
    ASSERT_NE(std::string::npos, update) << out;
    const std::string answer = out.substr(update, out.find('\n', update) - update);
    EXPECT_TRUE(contains(answer, "<product id=\"plumwick\" name=\"Plumwick Demo Suite\" action=\"up2date\"")) << answer;
    EXPECT_TRUE(contains(answer, "<component id=\"web\" action=\"up2date\"")) << answer;
    EXPECT_TRUE(contains(answer, "<component id=\"mail\" action=\"install\"")) << answer;
    EXPECT_TRUE(contains(out, "page: " + pageAnswer("components") + "\n")) << out;
    EXPECT_TRUE(contains(out, "settings page first: <quillmate status=\"bad_page\"><page id=\"components\" />")) << out;

    const auto line = [&out](const std::string& label) {
        const std::size_t at = out.find(label);
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    EXPECT_EQ("moved: " + test::plainOk, line("moved: ")) << out;
    EXPECT_TRUE(contains(line("on 2.0: "), "id=\"web\" action=\"upgrade\"")) << out;
    EXPECT_TRUE(contains(line("on 2.0: "), "serverversion=\"2.0-1\"")) << out;
    EXPECT_TRUE(contains(line("back: "), "<component id=\"web\" action=\"up2date\"")) << out;
    EXPECT_FALSE(contains(line("back: "), "2.0-1")) << out;
    EXPECT_TRUE(contains(line("releases back: "), "<release id=\"plumwick-1.0\" version=\"1.0\" name=\"Plumwick Demo "
                                                  "Suite 1.0\" display_tag=\"currently installed\" selected=\"true\""))
        << out;
    EXPECT_FALSE(contains(line("releases back: "), "display_tag=\"release\" selected=\"true\"")) << out;
    // Loaded twice, the installed release still lacks only the mail relay.
    EXPECT_TRUE(contains(line("releases back: "), "num_of_not_installed_components=\"1\"")) << out;
}

// An Add/Remove choice the operator must put right (here: removing the
// required core) is refused as the operator's own doing: no failure of the
// source, so the product list and the components page still come.
TEST_F(WebLoopTreePaths, ARefusedAddRemoveChoiceLeavesTheProductList)
{
    const ThrowawayRoot::Result installed = root.command(
        std::string("dpkg -i ") + catalogueInside + "/plumwick/repo/pool/plumwick-core_1.0-1_all.deb " +
        catalogueInside + "/plumwick/repo/pool/plumwick-web_1.0-1_all.deb");
    ASSERT_EQ(0, installed.status) << installed.output;
    const std::string out = session([](RootSession& s, std::string& out) {
        s.ask("get_releases_list");
        out += "listed: " + s.ask("get_components_list") + "\n";
        const std::string choice = chooseComponents("<component id=\"base\" state=\"remove\"/>");
        out += "refused: " + s.ask("component_selection", "", choice) + "\n";
        out += "releases after: " + s.ask("get_releases_list") + "\n";
        out += "components after: " + s.ask("get_components_list") + "\n";
    });
    const auto line = [&out](const std::string& label) {
        const std::size_t at = out.find(label);
        return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
    };
    EXPECT_TRUE(contains(line("listed: "), "<component id=\"web\"")) << out;
    EXPECT_TRUE(contains(line("refused: "), "<quillmate status=\"error\"")) << out;
    EXPECT_TRUE(contains(line("refused: "), "error_class=\"user\"")) << out;
    EXPECT_TRUE(contains(line("releases after: "), "<product name=\"Plumwick Demo Suite\" id=\"plumwick\"")) << out;
    EXPECT_TRUE(contains(line("components after: "), "<component id=\"web\"")) << out;
}

} // namespace
