// The command loop keeps answering while an installation runs on its own
// thread, in a throwaway root with the real apt-get and dpkg: every command the
// browser may send then gets its answer, round after round, without touching
// what the job changes (scripts/tsan-check runs this under ThreadSanitizer).
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <boost/filesystem.hpp>

#include "webui/answer_check.h"
#include "webui/web_install_fixture.h"

namespace {

using test::contains;
using test::LoopThread;

const std::string busyAnswer = "<quillmate status=\"error\" error_message=\"background installation task in "
                               "progress&#x0A;\" error_class=\"internal\" />";
const std::string badPageAnswer = "<quillmate status=\"bad_page\"><page id=\"installation\" /></quillmate>";

// The release chosen for a custom installation, then its typical components.
const std::string customSelection = "<products><product id=\"plumwick\" release_id=\"plumwick-2.0\" "
                                    "installation_type=\"typical\" customize=\"true\"/></products>";
const std::string typicalComponents = "<products><product id=\"plumwick\"><components>"
                                      "<component id=\"base\" state=\"install\"/>"
                                      "<component id=\"web\" state=\"install\"/></components></product></products>";

bool finishedProgress(const std::string& answer)
{
    return contains(answer, "status=\"completed\"") || contains(answer, "status=\"failed\"");
}

// One command sent while the job runs and how its answer is judged: `same`
// answers must equal `expected` every round (when it is empty: equal the
// first round's), the others must merely be a fresh "ok" answer.
struct RunningCommand {
    std::string command;
    std::string attributes;
    std::string body;
    std::string expected;
    bool same;
};

// What is wrong with `answer`, or "" when nothing is.
std::string judge(const RunningCommand& sent, const std::string& answer, std::map<std::string, std::string>& first)
{
    if (!test::xmllintAcceptsBody(answer))
        return "not well-formed: " + answer;
    if (!sent.same) {
        const std::string fresh = "<quillmate status=\"ok\">";
        if (answer.compare(0, fresh.size(), fresh) != 0 || finishedProgress(answer))
            return "not a running job's answer: " + answer;
        return "";
    }
    const std::string& expected = sent.expected.empty() ? first.emplace(sent.command, answer).first->second
                                                        : sent.expected;
    return answer == expected ? "" : "answered " + answer + "\n  instead of " + expected;
}

// The browser's side: the session reaches the installation of a custom choice,
// asks everything the pages may ask while the job runs, round after round,
// and cancels it; then a second job in a fresh session is stopped the same way.
int driveBusySession(std::string& out)
{
    test::prepareSession("/root/web-session.log", std::chrono::seconds(120));
    LoopThread session;
    session.ask("get_releases_list", " session_id=\"b-2\"");
    out += "selection: " + session.ask("product_selection", "", customSelection) + "\n";
    out += "choice: " + session.ask("component_selection", "", typicalComponents) + "\n";
    // Back on the components page and then the settings, as a browser may go:
    // the page list holds no examination any more.
    const std::string components = session.ask("get_components_list");
    session.ask("get_components_settings");
    const std::string preferences = session.ask("get_preferences");
    out += "accepted: " +
           session.ask("set_component_params", "", test::settings("ops@example.org", test::webPassword)) + "\n";

    const std::vector<RunningCommand> table = {
        {"get_current_page", "", "", "<quillmate status=\"ok\"><page id=\"installation\" /></quillmate>", true},
        {"get_preferences", "", "", preferences, true},
        {"get_components_list", "", "", components, true},
        {"get_components_settings", "", "", "", true},
        {"get_pre_examine", "", "", badPageAnswer, true},
        {"get_progress", "", "", "", false},
        {"get_progress_delta", "", "", "", false},
        {"get_log", " size=\"10000\"", "", "", false},
        // The demo product has no icon: the answer says so, every time.
        {"get_product_icon", " prod_id=\"plumwick\" enabled=\"true\"", "",
         "<quillmate status=\"error\" error_message=\"A URL for a product icon is not defined.&#x0A;\" "
         "error_class=\"internal\" />",
         true},
        {"set_locale", "", "<locale value=\"de_DE\"/>", busyAnswer, true},
        {"set_preferences", "", "<preferences/>", busyAnswer, true},
        {"product_selection", "", customSelection, busyAnswer, true},
        {"component_selection", "", typicalComponents, busyAnswer, true},
        {"set_component_params", "", test::settings("ops@example.org", test::webPassword), busyAnswer, true},
        {"set_pre_examine", "", "", busyAnswer, true},
        {"get_releases_list", " session_id=\"b-2\"", "", badPageAnswer, true},
        {"get_components_for_update", "", "", badPageAnswer, true},
        {"clear", "", "", badPageAnswer, true},
    };
    // Rounds from the job's start, while it resolves and prepares, until two
    // have gone while its slow first action runs: there "cancel" stops it.
    std::map<std::string, std::string> first;
    int wrong = 0;
    int rounds = 0;
    int whileSleeping = 0;
    const auto start = std::chrono::steady_clock::now();
    for (; rounds < 300 && whileSleeping < 2; ++rounds) {
        for (const RunningCommand& sent : table) {
            const std::string fault = judge(sent, session.ask(sent.command, sent.attributes, sent.body), first);
            if (!fault.empty() && ++wrong <= 5)
                out += "round " + std::to_string(rounds) + ", " + sent.command + ": " + fault + "\n";
        }
        if (whileSleeping > 0 || boost::filesystem::exists(test::slowActionMark))
            ++whileSleeping;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    out += std::string("slow action started: ") + (whileSleeping == 2 ? "yes" : "no") + "\n";
    out += "wrong answers: " + std::to_string(wrong) + "\n";
    const long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    out += std::to_string(rounds) + " rounds took " + std::to_string(seconds) + " s\n";
    out += std::string("settings hold the web value: ") +
           (contains(first["get_components_settings"], test::siteTitle) ? "yes" : first["get_components_settings"]) +
           "\n";
    out += std::string("components listed: ") + (contains(components, "<component id=\"web\"") ? "yes" : components) +
           "\n";
    out += std::string("still running: ") + (finishedProgress(session.ask("get_progress")) ? "no" : "yes") + "\n";

    out += "cancel: " + session.ask("cancel") + "\n";
    // No progress answer sees that end: the stop stays recorded while the
    // next session starts, and must neither stop its job nor keep it going.
    out += "releases at the end: " + session.ask("get_releases_list") + "\n";
    const std::string releases = session.ask("get_releases_list");
    out += std::string("releases after: ") + (contains(releases, "plumwick-2.0") ? "listed" : releases) + "\n";
    session.ask("product_selection", "", customSelection);
    session.ask("component_selection", "", typicalComponents);
    boost::filesystem::remove(test::slowActionMark);
    out += "second job: " +
           session.ask("set_component_params", "", test::settings("ops@example.org", test::webPassword)) + "\n";
    bool sleeping = false;
    for (int i = 0; i < 300 && !sleeping; ++i) {
        sleeping = boost::filesystem::exists(test::slowActionMark);
        if (!sleeping && finishedProgress(session.ask("get_progress_delta")))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    out += std::string("second job's slow action started: ") + (sleeping ? "yes" : "no") + "\n";
    out += "second cancel: " + session.ask("cancel") + "\n";
    const std::string progress = session.ask("get_progress");
    out += std::string("progress after cancel: ") + (contains(progress, "status=\"failed\"") ? "failed" : progress) +
           "\n";
    out += "exit answer: " + test::exchange(test::socketInside, test::commandRequest("exit")) + "\n";
    out += "ending: " + session.join() + "\n";
    out += std::string("password shown: ") + (contains(session.everything, test::webPassword) ? "yes" : "no") + "\n";
    return 0;
}

class WebInstallConcurrency : public test::WebInstallRoot {
protected:
    bool slowInstallation() const override { return true; }
};

TEST_F(WebInstallConcurrency, EveryCommandIsAnsweredWhileTheJobRuns)
{
    const test::ThrowawayRoot::Result session = root.run(driveBusySession, 300);
    ASSERT_EQ(0, session.status) << session.output << "\n" << root.console();
    const std::string& out = session.output;
    for (const char* line : {"selection: <quillmate status=\"ok\" />\n", "choice: <quillmate status=\"ok\" />\n",
                             "accepted: <quillmate status=\"ok\" />\n", "slow action started: yes\n",
                             "wrong answers: 0\n",
                             "settings hold the web value: yes\n", "components listed: yes\n", "still running: yes\n",
                             "cancel: <quillmate status=\"ok\" />\n",
                             "releases at the end: <quillmate status=\"bad_page\"><page id=\"installation\" />"
                             "</quillmate>\n",
                             "releases after: listed\n", "second job: <quillmate status=\"ok\" />\n",
                             "second job's slow action started: yes\n", "second cancel: <quillmate status=\"ok\" />\n",
                             "progress after cancel: failed\n", "exit answer: \n", "ending: returned\n",
                             "password shown: no\n"})
        EXPECT_TRUE(contains(out, line)) << line << "\n--- out\n"
                                         << out << root.command("grep -v DEBUG /root/web-session.log | tail -40").output;
    EXPECT_EQ("", installedPackages());
    EXPECT_EQ(aptBefore, root.fingerprint({"/etc/apt"}));
}

} // namespace
