#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/dialog.h"
#include "common/error.h"
#include "common/messages.h"
#include "install_list.h"
#include "page_screen.h"
#include "reporters/packages_reporter.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "textui/scripted_console.h"
#include "textui/text_dlg_maker.h"
#include "textui/text_dlg_packages.h"

namespace {

using test::countOf;

const char* const header = "Preparing Your System for Product Installation";
const char* const box = "Please enter one of the listed characters.";
const char* const pressEnter = "(press Enter to continue) ";

// The list with the text the reports give of it.
struct InstallList : test::InstallList {
    std::string reportText()
    {
        std::ostringstream text;
        PackagesReporter(list, &installed.repository).put(text);
        return text.str();
    }
};

// The packages page over a scripted console, its questions asked there too.
struct Page {
    Page(InstallList& l, bool kernel, const std::string& typed, const std::string& morePath = "/bin/more")
        : console(typed), questions(console.console()),
          page(l.list, &l.installed.repository, kernel, questions, console.console(), morePath)
    {
    }

    test::ScriptedConsole console;
    TextDlgMaker questions;
    TextDlgPackages page;
};

TEST(TextDlgPackages, GoldenFirstDrawing)
{
    test::NoClear noClear;
    const std::string top = "\n\n\n\n\n" + std::string(header) + "\n" + std::string(79, '=') + "\n\n";
    const std::string bottom = "\n\nN) Install packages;\n"
                               "S) Show a list of packages; L) Return to primary components list;\n"
                               "Q) Cancel installing; \n"
                               "Select an action [N]: ";
    {
        InstallList empty;
        Page p(empty, false, "q\n");
        EXPECT_EQ(Dialog::quit, p.page.show());
        EXPECT_EQ(top
                      + "There are 0 packages required for the product to function properly, which\n"
                        "were not found in your system.\n\n"
                        "There are 0 packages that need to be upgraded\n"
                        "in order to install the product.\n\n"
                      + bottom,
                  p.console.screen());
    }
    InstallList l;
    l.add("old", "2.0");
    l.add("new", "1.0");
    l.add("newer", "1.0");
    l.add("replacer", "1.0", 'd')->addObsolete("gone");
    Page p(l, true, "Q\n");
    EXPECT_EQ(Dialog::quit, p.page.show());
    EXPECT_EQ(top
                  + "There are 2 packages required for the product to function properly, which\n"
                    "were not found in your system.\n\n"
                    "There are 1 packages that need to be upgraded\n"
                    "in order to install the product.\n\n"
                    "There are 1 packages that are installed, but will be removed.\n\n"
                    "Warning: a new system kernel needs to be installed.\n"
                  + bottom,
              p.console.screen());
}

TEST(TextDlgPackages, KeysAndTheKernelQuestion)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    const std::string question = "Do you want to install the new system kernel?";
    struct Case {
        const char* typed;
        bool kernel;
        int result;
        std::size_t drawings;
        std::size_t boxes;
        std::size_t questions;
    } cases[] = {
        {"\n", false, Dialog::next, 1, 0, 0},
        {"n\n", false, Dialog::next, 1, 0, 0},
        {"l\n", false, Dialog::back, 1, 0, 0},
        {"x\n\nq\n", false, Dialog::quit, 2, 1, 0},
        {"3\n\nL\n", false, Dialog::back, 2, 1, 0},
        // A box takes its whole line: "q" there must not leave an empty line
        // for the page's default, which would install.
        {"x\nq\nQ\n", false, Dialog::quit, 2, 1, 0},
        {"N\nYes\n", true, Dialog::next, 1, 0, 1},
        {"N\nNo\nq\n", true, Dialog::quit, 2, 0, 1},
        {"\nn\n\nYes\n", true, Dialog::next, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        InstallList l;
        l.add("kernel", "6.1")->addProvide("kernel");
        Page p(l, c.kernel, c.typed);
        EXPECT_EQ(c.result, p.page.show());
        EXPECT_EQ(c.drawings, countOf(p.console.screen(), header));
        EXPECT_EQ(c.boxes, countOf(p.console.screen(), box));
        EXPECT_EQ(c.questions, countOf(p.console.screen(), question));
    }
}

TEST(TextDlgPackages, EndOfInputIsTheOperatorLeaving)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    for (const char* typed : {"", "x\n", "N\n"}) {
        SCOPED_TRACE(typed);
        InstallList l;
        Page p(l, true, typed);
        test::expectUserLost([&] { p.page.show(); });
    }
}

// Stand-ins for the pagers, first on PATH while it lives: "less" answers
// --version with `lessVersionStatus` and otherwise notes its arguments and
// input in the directory; "more" (at morePath()) does the same.
class Pagers {
public:
    explicit Pagers(int lessVersionStatus, bool lessReads = true) : savedPath_(std::getenv("PATH"))
    {
        const std::string record = "printf '%s\\n' \"$@\" > \"$0.args\"\n";
        script("less", "#!/bin/sh\n[ \"$1\" = --version ] && exit " + std::to_string(lessVersionStatus) + "\n"
                           + record + (lessReads ? "cat > \"$0.in\"\n" : "exit 0\n"));
        script("more", "#!/bin/sh\n" + record + "cat > \"$0.in\"\n");
        setenv("PATH", (dir_.path() + ":" + savedPath_).c_str(), 1);
    }
    ~Pagers() { setenv("PATH", savedPath_.c_str(), 1); }

    std::string morePath() const { return dir_.file("more"); }
    std::string read(const std::string& name) const { return dir_.read(name); }

private:
    void script(const std::string& name, const std::string& text)
    {
        chmod(dir_.write(name, text).c_str(), 0755);
    }

    test::TempDir dir_;
    std::string savedPath_;
};

TEST(TextDlgPackages, ListGoesToLessAndBackToThePage)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    Pagers pagers(0);
    InstallList l;
    l.add("old", "2.0");
    l.add("new", "1.0");
    Page p(l, false, "s\nq\n", pagers.morePath());
    EXPECT_EQ(Dialog::quit, p.page.show());
    EXPECT_EQ("-m\n-C\n-PmUse arrow keys for navigation and 'q' to return to installer\n", pagers.read("less.args"));
    EXPECT_EQ(l.reportText(), pagers.read("less.in"));
    EXPECT_EQ("", pagers.read("more.args"));
    EXPECT_EQ(2u, countOf(p.console.screen(), header));
    EXPECT_EQ(0u, countOf(p.console.screen(), pressEnter));
}

TEST(TextDlgPackages, QuittingLessAtOnceOnALongListLeavesThePageStanding)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    Pagers pagers(0, false);
    InstallList l;
    for (int i = 0; i < 3000; ++i)
        l.add("package-with-a-rather-long-name-" + std::to_string(i), "1.0-1");
    ASSERT_GT(l.reportText().size(), 64u * 1024u * 2u);
    Page p(l, false, "S\nS\nQ\n", pagers.morePath());
    EXPECT_EQ(Dialog::quit, p.page.show());
    EXPECT_EQ(3u, countOf(p.console.screen(), header));
}

TEST(TextDlgPackages, WithoutLessTheListGoesToMoreOrTheConsoleAndWaitsForEnter)
{
    test::NoClear noClear;
    InstallList l;
    l.add("new", "1.0");
    const std::string list = l.reportText();
    {
        test::LogCapture log(0);
        Pagers pagers(1);
        Page p(l, false, "S\n\nQ\n", pagers.morePath());
        EXPECT_EQ(Dialog::quit, p.page.show());
        EXPECT_EQ("-d\n", pagers.read("more.args"));
        EXPECT_EQ(list, pagers.read("more.in"));
        EXPECT_EQ("", pagers.read("less.in"));
        EXPECT_EQ(1u, countOf(p.console.screen(), "\n\n\n" + std::string(pressEnter)));
        EXPECT_EQ(std::string::npos, p.console.screen().find(list));
        EXPECT_EQ(std::string::npos, log.text().find(Messages::getMessage("err_no_pagers")));
    }
    test::LogCapture log(0);
    Pagers pagers(1);
    Page p(l, false, "S\n\nQ\n", pagers.morePath() + ".none");
    EXPECT_EQ(Dialog::quit, p.page.show());
    EXPECT_EQ("", pagers.read("more.in"));
    EXPECT_NE(std::string::npos, log.text().find(Messages::getMessage("err_no_pagers") + "\n"));
    EXPECT_NE(std::string::npos, p.console.screen().find(list + "\n\n\n\n" + pressEnter));
    EXPECT_EQ(2u, countOf(p.console.screen(), header));
}

TEST(TextDlgPackages, EndOfInputAtTheListsBoxCarriesTheListFailure)
{
    test::NoClear noClear;
    test::LogCapture quiet(0);
    Pagers pagers(1);
    InstallList l;
    Page p(l, false, "S\n", pagers.morePath() + ".none");
    try {
        p.page.show();
        ADD_FAILURE() << "no error";
    } catch (const error& e) {
        EXPECT_NE(std::string::npos, e.getText().find(Messages::getMessage("err_user_lost")));
        EXPECT_NE(std::string::npos, e.getText().find(Messages::getMessage("err_show_pkglist")));
    }
}

} // namespace
