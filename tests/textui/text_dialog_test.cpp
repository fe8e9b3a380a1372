#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "progress/cancellation.h"
#include "support/log_capture.h"
#include "textui/scripted_console.h"
#include "textui/text_dialog.h"

namespace {

const std::string& invalidInput()
{
    return Messages::getMessage("wizard_invalid_input");
}

struct ChoiceCase {
    const char* typed;
    int isNumber;
    int number;
    char letter;
    int refusals; // wizard_invalid_input lines before the answer
};

TEST(TextDialogChoice, ReadsLettersNumbersAndRefusesTheRest)
{
    // Each refused line is followed by "7", which then answers.
    const std::vector<ChoiceCase> cases = {
        {"\n", 0, 0, 'N', 0},
        {"n\n", 0, 0, 'N', 0},
        {"q\n", 0, 0, 'Q', 0},
        {"12\n", 1, 12, 0, 0},
        {"0\n", 1, 0, 0, 0},
        {"-2\n", 1, -2, 0, 0},
        {"3x\n", 1, 3, 0, 0},
        {" n\n", 1, 0, 0, 0},
        {"?\n", 1, 0, 0, 0},
        {"+\n", 1, 0, 0, 0},
        {"2147483647\n", 1, 2147483647, 0, 0},
        {"-2147483648\n", 1, -2147483647 - 1, 0, 0},
        {"no\n7\n", 1, 7, 0, 1},
        {"Yes \n7\n", 1, 7, 0, 1},
        {"4294967298\n7\n", 1, 7, 0, 1},
        {"2147483648\n7\n", 1, 7, 0, 1},
        {"99999999999999999999\n7\n", 1, 7, 0, 1},
        {"-99999999999999999999\nab\n7\n", 1, 7, 0, 2},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.typed);
        test::ScriptedConsole console(c.typed);
        const TextDialog::Choice choice = TextDialog(console.console()).readChoice('N');
        EXPECT_EQ(c.isNumber, choice.isNumber);
        EXPECT_EQ(c.number, choice.number);
        EXPECT_EQ(c.letter, choice.letter);
        std::string refused;
        for (int i = 0; i < c.refusals; ++i)
            refused += invalidInput() + "\n";
        EXPECT_EQ(refused, console.screen());
    }
}

TEST(TextDialogChoice, EndOfInputIsTheOperatorLeaving)
{
    for (const char* typed : {"", "no\n", "3"}) {
        SCOPED_TRACE(typed);
        test::ScriptedConsole console(typed);
        test::expectUserLost([&] { TextDialog(console.console()).readChoice('N'); });
    }
}

TEST(TextDialogChoice, APendingStopIsRaisedAsCanceledEvenAtEndOfInput)
{
    test::LogCapture quiet(3);
    for (const char* typed : {"1\n", ""}) {
        SCOPED_TRACE(typed);
        cancellation::reset();
        cancellation::requestStop(SIGINT);
        test::ScriptedConsole console(typed);
        try {
            TextDialog(console.console()).readChoice('N');
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_NE(std::string::npos, e.getText().find(Messages::getMessage("user_canceled"))) << e.getText();
        }
        EXPECT_TRUE(cancellation::isStopped());
    }
    cancellation::reset();
}

TEST(TextDialogReaders, LeaveAPendingStopForTheNextCheckPoint)
{
    cancellation::reset();
    cancellation::requestStop(SIGINT);
    test::ScriptedConsole console("typed\n");
    EXPECT_EQ("typed", TextDialog(console.console()).readString("Name", ""));
    EXPECT_TRUE(cancellation::takeRequest());
    cancellation::reset();
}

TEST(TextDialogMessage, TakesTheWholeLineAndLogsTheText)
{
    // The catalogue's own start-up notes come before the capture.
    Messages::init();
    test::LogCapture log(1);
    test::ScriptedConsole console("q\n\nnext\n");
    TextDialog dialog(console.console());
    dialog.showMessage("Something happened.");
    // What was typed at the box does not answer the menu after it.
    const TextDialog::Choice choice = dialog.readChoice('L');
    EXPECT_EQ('L', choice.letter);
    EXPECT_EQ("\n\nSomething happened.\n" + Messages::getMessage("message_press_enter") + " ", console.screen());
    EXPECT_EQ("Something happened.\n", log.text());
}

TEST(TextDialogMessage, EndOfInputIsTheOperatorLeaving)
{
    test::LogCapture quiet(1);
    test::ScriptedConsole console("");
    test::expectUserLost([&] { TextDialog(console.console()).showMessage("Note"); });
}

TEST(TextDialogHeader, WithoutClearStartsWithFiveEmptyLines)
{
    test::NoClear noClear;
    test::ScriptedConsole console("");
    TextDialog(console.console()).showHeader("Welcome to the installer");
    EXPECT_EQ("\n\n\n\n\nWelcome to the installer\n"
              "===============================================================================\n\n",
              console.screen());
}

} // namespace
