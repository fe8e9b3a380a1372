// The loop's answer to every command in each session state that changes
// answers, as data: tests/webui/answers/<state>.txt. Each file is one fresh
// session's exchanges in order; blocks are separated by blank lines:
//
//   command attribute="value" ...     the request's command element
//   + <body/>                          optional: what follows it in the request
//   <quillmate .../>                   the expected answer (may span lines;
//                                      "(no answer)" when the loop sent none)
//
// Lines of '#' before the first block are comments. In answers the test's
// directory reads @TEMP@ and an internal error's revision and line @REV@ and
// @LINE@; in requests @TEMP@ stands for the directory. BRIM_UPDATE_ANSWERS=1
// writes the answers anew.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "webui/loop_fixture.h"

namespace {

const std::string answersDir = std::string(BRIM_SOURCE_DIR) + "/tests/webui/answers";

// Every command the loop knows, "another_command" among them.
const char* const commandTable[] = {
    "get_releases_list",   "set_locale",           "get_current_page",
    "get_preferences",     "set_preferences",      "product_selection",
    "get_components_list", "get_components_for_update", "component_selection",
    "get_pre_examine",     "set_pre_examine",      "get_components_settings",
    "set_component_params", "get_progress",        "get_progress_delta",
    "get_log",             "get_product_icon",     "cancel",
    "clear",               "exit",                 "another_command"};

struct Exchange {
    std::string command;
    std::string attributes;
    std::string body;
    std::string answer;
};

struct AnswerFile {
    std::string comments;
    std::vector<Exchange> exchanges;
};

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

AnswerFile readAnswerFile(const std::string& path)
{
    AnswerFile file;
    const std::vector<std::string> all = lines(test::TempDir::readFile(path));
    std::size_t i = 0;
    for (; i < all.size() && (all[i].empty() || all[i][0] == '#'); ++i)
        if (!all[i].empty())
            file.comments += all[i] + "\n";
    while (i < all.size()) {
        Exchange exchange;
        const std::string& request = all[i++];
        const std::size_t blank = request.find(' ');
        exchange.command = request.substr(0, blank);
        if (blank != std::string::npos)
            exchange.attributes = request.substr(blank);
        for (; i < all.size() && all[i].compare(0, 2, "+ ") == 0; ++i)
            exchange.body += all[i].substr(2);
        std::string answer;
        for (; i < all.size() && !all[i].empty(); ++i)
            answer += (answer.empty() ? "" : "\n") + all[i];
        exchange.answer = answer;
        file.exchanges.push_back(exchange);
        for (; i < all.size() && all[i].empty(); ++i) {
        }
    }
    return file;
}

void writeAnswerFile(const std::string& path, const AnswerFile& file)
{
    std::ofstream out(path.c_str(), std::ios::binary);
    out << file.comments;
    for (const Exchange& exchange : file.exchanges) {
        out << "\n" << exchange.command << exchange.attributes << "\n";
        if (!exchange.body.empty())
            out << "+ " << exchange.body << "\n";
        out << exchange.answer << "\n";
    }
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A catalogue that needs a newer installer.
std::string upgradeCatalogue(const test::TempDir& temp)
{
    const std::string directory = test::copyDemoCatalogue(temp.file("upgrade"));
    test::editFile(directory + "/plumwick/product.inf3", "<keypackages>",
                   "<required_installer version=\"999.0\"/>\n  <keypackages>");
    return directory + "/";
}

class WebAnswers : public test::InProcessLoop, public ::testing::WithParamInterface<std::string> {
protected:
    // Puts the session where the state's file begins.
    void prepare(const std::string& state)
    {
        Options& options = Options::instance();
        if (state == "no_catalogue")
            return;
        if (state == "self_upgrade_running" || state == "self_upgrade_failed") {
            options.source = SourceUrl(upgradeCatalogue(temp));
            if (state == "self_upgrade_failed")
                downloadFails = downloadEnds = true;
            return;
        }
        const std::string catalogue = test::copyDemoCatalogue(temp.file("catalogue"));
        options.source = SourceUrl(catalogue + "/");
        if (state == "bad_page")
            // The service mode's start page, which no tree backs yet.
            options.webDefaultPage = "components";
        if (state == "failure")
            // The release lists fine; loading its build fails.
            test::editFile(catalogue + "/plumwick/debian12-2.0.inf3", "</build>", "</buld>");
    }

    std::string masked(const std::string& answer) const
    {
        static const std::regex internal("rev\\.[^ ]* ([^ ,]+), line [0-9]+");
        return std::regex_replace(replaceAll(answer, temp.path(), "@TEMP@"), internal, "rev.@REV@ $1, line @LINE@");
    }
};

TEST_P(WebAnswers, EveryCommandAnswersAsRecorded)
{
    const std::string path = answersDir + "/" + GetParam() + ".txt";
    AnswerFile file = readAnswerFile(path);
    ASSERT_FALSE(file.exchanges.empty()) << path;

    std::set<std::string> named;
    for (const Exchange& exchange : file.exchanges)
        named.insert(exchange.command);
    for (const char* command : commandTable)
        EXPECT_EQ(1u, named.count(command)) << command << " is missing from " << path;

    prepare(GetParam());
    start();
    if (GetParam() == "self_upgrade_failed")
        askUntilNot("<quillmate status=\"prepare_self_upgrade\" />", "get_current_page");

    const bool update = std::getenv("BRIM_UPDATE_ANSWERS") != nullptr;
    for (Exchange& exchange : file.exchanges) {
        const std::string answer = masked(ask(exchange.command, replaceAll(exchange.attributes, "@TEMP@", temp.path()),
                                              replaceAll(exchange.body, "@TEMP@", temp.path())));
        ASSERT_EQ(std::string::npos, answer.find("\n\n")) << "a blank line would end the block: " << answer;
        if (update)
            exchange.answer = answer;
        else
            EXPECT_EQ(exchange.answer, answer) << exchange.command << exchange.attributes << " in " << path
                                               << " (BRIM_UPDATE_ANSWERS=1 rewrites it)";
    }
    if (update)
        writeAnswerFile(path, file);
}

INSTANTIATE_TEST_SUITE_P(States, WebAnswers,
                         ::testing::Values("no_catalogue", "catalogue_loaded", "bad_page", "failure",
                                           "self_upgrade_running", "self_upgrade_failed"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

} // namespace
