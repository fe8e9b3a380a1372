#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/dialog.h"
#include "common/messages.h"
#include "page_screen.h"
#include "support/log_capture.h"
#include "textui/scripted_console.h"
#include "textui/text_dlg_maker.h"
#include "textui/text_dlg_prompt.h"

namespace {

struct QuestionCase {
    const char* typed;
    int result;
    int boxes;     // "listed characters" refusals before the answer
    int refusals;  // wizard_invalid_input refusals
};

using test::countOf;

TEST(TextDlgYesNo, TakesOneLetterAndNothingElse)
{
    test::LogCapture quiet(1);
    // After a refusal the box takes one line (Enter), then "n" answers.
    const std::vector<QuestionCase> cases = {
        {"Y\n", Dialog::yes, 0, 0},
        {"y\n", Dialog::yes, 0, 0},
        {"N\n", Dialog::no, 0, 0},
        {"n\n", Dialog::no, 0, 0},
        {"\n\nn\n", Dialog::no, 1, 0},
        {"1\n\nn\n", Dialog::no, 1, 0},
        {"q\n\nn\n", Dialog::no, 1, 0},
        {"yes\nn\n", Dialog::no, 0, 1},
        {" y\n\nn\n", Dialog::no, 1, 0},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.typed);
        test::ScriptedConsole console(c.typed);
        EXPECT_EQ(c.result, TextDlgMaker(console.console()).makeYesNo("Go on?")->show());
        EXPECT_EQ(static_cast<std::size_t>(c.boxes),
                  countOf(console.screen(), Messages::getMessage("wizard_listed_only")));
        EXPECT_EQ(static_cast<std::size_t>(c.refusals),
                  countOf(console.screen(), Messages::getMessage("wizard_invalid_input")));
        // The question is drawn again after each box.
        EXPECT_EQ(static_cast<std::size_t>(1 + c.boxes), countOf(console.screen(), "Go on?"));
    }
}

TEST(TextDlgYesNo, GoldenQuestion)
{
    test::ScriptedConsole console("y\n");
    TextDlgMaker(console.console()).makeYesNo("Install again?")->show();
    EXPECT_EQ("\nInstall again?\n\nY) Yes;  N) No\nType Y for yes, or N for No: ", console.screen());
}

TEST(TextDlgStrongYesNo, OnlyTheWholeWordIsYes)
{
    const std::vector<QuestionCase> cases = {
        {"Yes\n", Dialog::yes, 0, 0},
        {"\n", Dialog::no, 0, 0},
        {"n\n", Dialog::no, 0, 0},
        {"N\n", Dialog::no, 0, 0},
        {"No\n", Dialog::no, 0, 0},
        {"no\n", Dialog::no, 0, 0},
        {"yes\nYES\nY\nYes \nYes\n", Dialog::yes, 4, 0},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.typed);
        test::ScriptedConsole console(c.typed);
        EXPECT_EQ(c.result, TextDlgMaker(console.console()).makeStrongYesNo("Really?")->show());
        EXPECT_EQ(static_cast<std::size_t>(c.boxes),
                  countOf(console.screen(), Messages::getMessage("wizard_listed_only") + "\n"));
        // Asked again without the question.
        EXPECT_EQ(1u, countOf(console.screen(), "Really?"));
    }
}

TEST(TextDlgStrongYesNo, GoldenQuestion)
{
    test::ScriptedConsole console("maybe\nno\n");
    TextDlgMaker(console.console()).makeStrongYesNo("Remove the packages?")->show();
    const std::string prompt = "Type either Yes or No: \n [N]: ";
    EXPECT_EQ("\nRemove the packages?\n" + prompt + "Please enter one of the listed characters.\n" + prompt,
              console.screen());
}

TEST(TextDlgMessage, AcknowledgedWithOk)
{
    // The catalogue's own start-up notes come before the capture.
    Messages::init();
    test::LogCapture log(1);
    test::ScriptedConsole console("anything\n");
    EXPECT_EQ(Dialog::ok, TextDlgMaker(console.console()).makeMessage("Back up first.")->show());
    EXPECT_EQ("Back up first.\n", log.text());
}

TEST(TextDlgPrompt, StoresTheAnswerOrTheDefault)
{
    for (const auto& c : std::vector<std::pair<std::string, std::string>>{{"\n", "N"}, {"  \n", "  "}, {"x y\n", "x y"}}) {
        test::ScriptedConsole console(c.first);
        TextDlgPrompt prompt("Name", "N", console.console());
        EXPECT_EQ(Dialog::ok, prompt.show());
        EXPECT_EQ(c.second, prompt.answer());
        EXPECT_EQ("Name [N]: ", console.screen());
    }
}

TEST(TextQuestions, EndOfInputLeavesEveryQuestion)
{
    test::LogCapture quiet(1);
    test::ScriptedConsole console("");
    TextDlgMaker maker(console.console());
    std::vector<std::unique_ptr<Dialog>> questions;
    questions.push_back(maker.makeYesNo("?"));
    questions.push_back(maker.makeStrongYesNo("?"));
    questions.push_back(maker.makeMessage("!"));
    questions.push_back(maker.makePrompt("?", "d"));
    // A refused answer before the end changes nothing.
    for (const char* typed : {"", "maybe\n"}) {
        for (const std::unique_ptr<Dialog>& question : questions) {
            const bool asks = dynamic_cast<DlgYesNo*>(question.get()) || dynamic_cast<DlgStrongYesNo*>(question.get());
            if (*typed && !asks)
                continue;
            console.in.clear();
            console.in.str(typed);
            test::expectUserLost([&] { question->show(); });
        }
    }
    EXPECT_EQ("", dynamic_cast<DlgPrompt&>(*questions.back()).answer());
}

} // namespace
