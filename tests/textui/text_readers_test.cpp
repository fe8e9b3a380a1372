#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "page_screen.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "textui/scripted_console.h"
#include "textui/text_dialog.h"

namespace {

using test::countOf;

using Reader = std::function<std::string(const TextDialog&, const std::string& defaultText)>;

struct ReaderCase {
    const char* name;
    Reader read;
    std::string defaultText;
    std::string typed;
    std::string result;
    const char* refusalId; // shown once before the answer, or none
};

Reader host() { return [](const TextDialog& d, const std::string& def) { return d.readHost("Host", def); }; }
Reader url() { return [](const TextDialog& d, const std::string& def) { return d.readUrl("URL", def); }; }
Reader email() { return [](const TextDialog& d, const std::string& def) { return d.readEmail("Mail", def); }; }
Reader domain() { return [](const TextDialog& d, const std::string& def) { return d.readDomain("Domain", def); }; }
Reader text() { return [](const TextDialog& d, const std::string& def) { return d.readString("Text", def); }; }
Reader number()
{
    return [](const TextDialog& d, const std::string& def) {
        return std::to_string(d.readNumber("Port", def.empty() ? TextDialog::NO_DEFAULT : std::stoi(def)));
    };
}
Reader decimal()
{
    return [](const TextDialog& d, const std::string& def) { return std::to_string(d.readFloat("Ratio", std::stof(def))); };
}

// A refused answer is followed by the line "ok.example.com" or "7", which passes.
TEST(TextDialogReaders, TableOfAnswers)
{
    const std::vector<ReaderCase> cases = {
        {"host ip", host(), "", "10.0.0.1\n", "10.0.0.1", nullptr},
        {"host name", host(), "", "a.b\n", "a.b", nullptr},
        {"host no range check", host(), "", "300.1.1.1\n", "300.1.1.1", nullptr},
        {"host two dots", host(), "", "a..\n", "a..", nullptr},
        {"host localhost", host(), "", "localhost\nok.example.com\n", "ok.example.com", "err_not_hostname"},
        {"host default", host(), "10.0.0.1", "\n", "10.0.0.1", nullptr},
        {"host empty default", host(), "", "\n", "", nullptr},
        {"url", url(), "", "http://h/p\n", "http://h/p", nullptr},
        {"url in words", url(), "", "see ftp://h/ here\n", "see ftp://h/ here", nullptr},
        {"url no path", url(), "", "http://h\nhttp://ok.example.com/\n", "http://ok.example.com/", "err_not_url"},
        {"email", email(), "", "a@b\n", "a@b", nullptr},
        {"email no name", email(), "", "@b\nok.example.com@x\n", "ok.example.com@x", "err_not_email"},
        {"domain", domain(), "", "mail.example.com\n", "mail.example.com", nullptr},
        {"domain bare", domain(), "", "example\nok.example.com\n", "ok.example.com", "err_not_domain"},
        {"string blanks kept", text(), "d", "  \n", "  ", nullptr},
        {"string default", text(), "d", "\n", "d", nullptr},
        {"number default", number(), "3128", "\n", "3128", nullptr},
        {"number", number(), "3128", "8080\n", "8080", nullptr},
        {"number plus alone", number(), "3128", "+\n", "0", nullptr},
        {"number strtol prefix", number(), "3128", "5-3\n", "5", nullptr},
        {"number no default", number(), "", "\n", "0", nullptr},
        {"number leading blank", number(), "3128", " 8080\n7\n", "7", "wizard_invalid_input"},
        {"number letter", number(), "3128", "80a\n7\n", "7", "wizard_invalid_input"},
        {"number past 32 bits", number(), "3128", "4294967298\n7\n", "7", "wizard_invalid_input"},
        {"number twenty nines", number(), "3128", "99999999999999999999\n7\n", "7", "wizard_invalid_input"},
        {"float", decimal(), "1.5", "2.25\n", "2.250000", nullptr},
        {"float default", decimal(), "1.5", "\n", "1.500000", nullptr},
        {"float words", decimal(), "1.5", "2,5\n7\n", "7.000000", "err_not_float_number"},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedConsole console(c.typed);
        EXPECT_EQ(c.result, c.read(TextDialog(console.console()), c.defaultText));
        // A prompt has no line end; a refusal is its message and one.
        const std::string refusal = c.refusalId ? Messages::getMessage(c.refusalId) + "\n" : std::string();
        EXPECT_EQ(countOf(refusal, "\n"), countOf(console.screen(), "\n")) << console.screen();
        if (c.refusalId) {
            EXPECT_EQ(1u, countOf(console.screen(), refusal)) << console.screen();
        }
    }
}

TEST(TextDialogReaders, PromptShowsTheDefaultAndIsWrittenAgainAfterARefusal)
{
    test::ScriptedConsole console("localhost\n\n");
    EXPECT_EQ("10.0.0.1", TextDialog(console.console()).readHost("Enter proxy host name", "10.0.0.1"));
    const std::string prompt = "Enter proxy host name [10.0.0.1]: ";
    EXPECT_EQ(prompt + Messages::getMessage("err_not_hostname") + "\n" + prompt, console.screen());

    test::ScriptedConsole noDefault("\n");
    TextDialog(noDefault.console()).readNumber("Port", TextDialog::NO_DEFAULT);
    EXPECT_EQ("Port: ", noDefault.screen());
}

TEST(TextDialogReaders, FileMustExistUnlessItIsTheDefault)
{
    test::LogCapture quiet(3);
    test::TempDir dir;
    const std::string there = dir.write("there", "x");
    const std::string missing = dir.file("missing");

    test::ScriptedConsole console(missing + "\nhttp://host/there\n" + there + "\n\n");
    TextDialog dialog(console.console());
    EXPECT_EQ(there, dialog.readFile("Path", missing, true));
    EXPECT_EQ(missing, dialog.readFile("Path", missing, true));
    // The missing path and the URL, which is never a local file.
    EXPECT_EQ(2u, countOf(console.screen(), Messages::getMessage("wizard_no_such_file")));

    test::ScriptedConsole anything(missing + "\n");
    EXPECT_EQ(missing, TextDialog(anything.console()).readFile("Path", "", false));
}

TEST(TextDialogReaders, EveryReaderEndsWithTheOperatorLeaving)
{
    const std::vector<Reader> readers = {host(), url(), email(), domain(), text(), number()};
    for (const std::string& typed : {std::string(), std::string("localhost")}) {
        for (const Reader& read : readers) {
            test::ScriptedConsole console(typed);
            test::expectUserLost([&] { read(TextDialog(console.console()), ""); });
        }
    }
}

TEST(TextDialogSelectItem, NumbersTheListAndAsksUntilARowIsChosen)
{
    const std::vector<std::string> items = {"first", "second", "third"};
    test::ScriptedConsole console("0\n4\n\n 2\n2\n");
    EXPECT_EQ(1, TextDialog(console.console()).selectItem("Pick one", items, -1));

    const std::string list = "Pick one\n1) first\n2) second\n3) third\n" + Messages::getMessage("select_item_number");
    const std::string noItem = Messages::getMessage("wizard_no_item_num") + "\n";
    EXPECT_EQ(list + noItem + list + noItem + list + noItem + list + Messages::getMessage("err_non_digit") + "\n" + list,
              console.screen());
}

TEST(TextDialogSelectItem, DefaultsAndShortLists)
{
    test::ScriptedConsole withDefault("\n");
    EXPECT_EQ(2, TextDialog(withDefault.console()).selectItem("Pick", {"a", "b", "c"}, 2));

    test::ScriptedConsole single("");
    EXPECT_EQ(0, TextDialog(single.console()).selectItem("Pick", {"only"}, -1));
    EXPECT_EQ("", single.screen());

    test::ScriptedConsole past("4294967298\n1\n");
    EXPECT_EQ(0, TextDialog(past.console()).selectItem("Pick", {"a", "b"}, -1));
    EXPECT_NE(std::string::npos, past.screen().find(Messages::getMessage("err_non_digit")));
}

TEST(TextDialogPassword, AskedTwiceAndTheDefaultShownAsStars)
{
    test::ScriptedConsole keep("\n");
    EXPECT_EQ("secret", TextDialog(keep.console()).readPassword("Password", "secret"));
    EXPECT_EQ("Password [******]: ", keep.screen());

    // An empty entry with no default, then a mismatch, then a match.
    test::ScriptedConsole typed("\nab\nac\nxy\nxy\n");
    EXPECT_EQ("xy", TextDialog(typed.console()).readPassword("Password", ""));
    const std::string retype = "\n" + Messages::getMessage("retype_password");
    EXPECT_EQ("Password: Password: " + retype + Messages::getMessage("err_passwds_missmatch") + "\nPassword: " + retype,
              typed.screen());
}

TEST(TextDialogPassword, EndOfInputIsTheOperatorLeaving)
{
    for (const char* typed : {"", "\n\n", "ab\n"}) {
        SCOPED_TRACE(typed);
        test::ScriptedConsole console(typed);
        test::expectUserLost([&] { TextDialog(console.console()).readPassword("Password", ""); });
    }
}

} // namespace
