#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "common/dialog.h"
#include "common/error.h"
#include "page_screen.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "textui/scripted_console.h"
#include "textui/text_dlg_disk_space.h"

namespace {

// More than any disk has: 1 EiB, in KiB.
const std::int64_t tooMuch = std::int64_t(1) << 50;

// The screen with the directory and the figures that depend on the machine masked.
std::string masked(const std::string& screen, const std::string& directory)
{
    std::string text = std::regex_replace(screen, std::regex(directory), "<dir>");
    text = std::regex_replace(text, std::regex("available [0-9.]+ Mb"), "available # Mb");
    return std::regex_replace(text, std::regex("free up [0-9.]+ Mb"), "free up # Mb");
}

using test::countOf;

TEST(TextDlgDiskSpace, GoldenPageWhenSpaceIsShort)
{
    test::NoClear noClear;
    test::TempDir dir;
    test::ScriptedConsole console("q\n");
    TextDlgDiskSpace page({{dir.path(), tooMuch}, {dir.file("skipped"), 0}}, console.console());
    EXPECT_EQ(Dialog::quit, page.show());
    EXPECT_EQ("\n\n\n\n\n"
              "Determining the amount of free disk space\n" + std::string(79, '=') + "\n\n"
              "Following amount of diskpace required in directories:\n"
              "<dir>: 1099511627776.00 Mb.\n"
              "Total required: 1099511627776.00 Mb, available # Mb.\n"
              "You need to free up # Mb.\n"
              "\n"
              "\n"
              "N) Next page; P) Go back; Q) Cancel installing\n"
              "Select an action [N]: ",
              masked(console.screen(), dir.path()));
}

TEST(TextDlgDiskSpace, KeysLeadOnlyWhereTheSpaceAllows)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    test::TempDir dir;
    const std::string header = "Determining the amount of free disk space";
    struct Case {
        const char* typed;
        std::int64_t need;
        int result;
        std::size_t drawings;
        std::size_t boxes;
    } cases[] = {
        {"\n", 1, Dialog::next, 1, 0},
        {"n\n", -5, Dialog::next, 1, 0},
        {"p\n", tooMuch, Dialog::back, 1, 0},
        {"Q\n", 1, Dialog::quit, 1, 0},
        // Short of space: N draws the report again and stays.
        {"n\n\nq\n", tooMuch, Dialog::quit, 3, 0},
        {"x\n\nP\n", 1, Dialog::back, 2, 1},
        {"2\n\nP\n", 1, Dialog::back, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        test::ScriptedConsole console(c.typed);
        TextDlgDiskSpace page({{dir.path(), c.need}}, console.console());
        EXPECT_EQ(c.result, page.show());
        EXPECT_EQ(c.drawings, countOf(console.screen(), header));
        EXPECT_EQ(c.boxes, countOf(console.screen(), "Please enter one of the listed characters."));
    }
}

TEST(TextDlgDiskSpace, EndOfInputIsTheOperatorLeaving)
{
    test::NoClear noClear;
    test::TempDir dir;
    for (const char* typed : {"", "x\n"}) {
        SCOPED_TRACE(typed);
        test::ScriptedConsole console(typed);
        test::expectUserLost([&] { TextDlgDiskSpace({{dir.path(), 1}}, console.console()).show(); });
    }
}

} // namespace
