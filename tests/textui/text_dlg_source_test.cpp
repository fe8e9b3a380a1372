#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/dialog.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/options.h"
#include "common/source_url.h"
#include "page_screen.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "textui/dlg_source.h"
#include "textui/scripted_console.h"
#include "textui/text_dlg_maker.h"

namespace {

const char* const sourceBody = "You can install products from the following sources:\n\n"
                               " * Local media\n * Official Brimcore server\n * Other network site\n\n\n"
                               "Current settings:\n";
const char* const sourceBottom = "\nN) Next page; P) Go back;  Q) Cancel installing\n"
                                 "S) Change source; T) Change target directory;\n"
                                 "Select an action and press ENTER [N]: ";
const char* const downloads = "/var/cache/brim-downloads";

std::string official()
{
    return SourceUrl(Options::defaultSourceLocation).text();
}

// Shows the page made by the factory over `typed`; the page's data after it.
struct SourceRun {
    SourceRun(const std::string& source, const std::string& typed) : console(typed)
    {
        page = TextDlgMaker(console.console()).makeSource(source, downloads);
    }
    int show() { return page->show(); }
    const DlgSource& data() const { return dynamic_cast<DlgSource&>(*page); }
    // The settings of the last drawing.
    std::string lastSettings() const
    {
        const std::string screen = console.screen();
        const std::size_t at = screen.rfind("Current settings:\n");
        return at == std::string::npos ? std::string() : screen.substr(at + 18);
    }

    test::ScriptedConsole console;
    std::unique_ptr<Dialog> page;
};

TEST(TextDlgSource, GoldenFirstDrawings)
{
    test::NoClear noClear;
    test::TempDir media;
    struct Case {
        std::string source;
        std::string settings;
    } cases[] = {
        {Options::defaultSourceLocation,
         " Install products from Brimcore server\n Install required system packages from Brimcore server\n"
         "Store downloaded files in: /var/cache/brim-downloads\n"},
        {media.path(), " Install products from Local media\n Install required system packages from Local media\n"},
        {"http://mirror.example.com/brim/",
         " Install products from Other network site\n Install required system packages from Other network site\n"
         "Store downloaded files in: /var/cache/brim-downloads\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        SourceRun run(c.source, "n\n");
        EXPECT_EQ(Dialog::next, run.show());
        EXPECT_EQ(test::pageHeader("Select product software source") + sourceBody + c.settings + sourceBottom,
                  run.console.screen());
    }
}

TEST(TextDlgSource, MenuKeys)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    test::expectMenuKeys(
        {
            {"n\n", Dialog::next, 0},   {"\n", Dialog::next, 0},       {"p\n", Dialog::back, 0},
            {"q\n", Dialog::quit, 0},   {"2\n\nn\n", Dialog::next, 1}, {"a\n\nx\n\nq\n", Dialog::quit, 2},
        },
        sourceBottom, [](const textui::Console& console) {
            return TextDlgMaker(console).makeSource(Options::defaultSourceLocation, downloads)->show();
        });
}

TEST(TextDlgSource, ChangeSourceAndTarget)
{
    test::NoClear noClear;
    test::TempDir media;
    const std::string mediaSource = SourceUrl(media.path()).text();
    struct Case {
        const char* what;
        std::string start;
        std::string typed;
        std::string source;
        std::string target;
        int listedOnly; // refusals at the numbered choice
    } cases[] = {
        {"local path typed", official(), "s\n1\n" + media.path() + "\nn\n", mediaSource, downloads, 0},
        {"local, empty answer takes the target unchecked", official(), "s\n1\n\nn\n", downloads, downloads, 0},
        {"a path that does not exist is asked again", official(),
         "s\n1\n" + media.file("missing") + "\n" + media.path() + "\nn\n", mediaSource, downloads, 0},
        {"official server", mediaSource, "s\n2\nn\n", official(), downloads, 0},
        {"another server", mediaSource, "s\n3\nhttp://mirror.example.com/brim/\nn\n",
         "http://mirror.example.com/brim/", downloads, 0},
        {"another server, empty answer is the official one", mediaSource, "s\n3\n\nn\n", official(), downloads, 0},
        {"empty answer, a letter and 4 ask the number again", mediaSource, "s\n\nq\n4\n0\n2\nn\n", official(),
         downloads, 4},
        {"target need not exist", official(), "t\n/srv/nowhere/yet\nn\n", official(), "/srv/nowhere/yet", 0},
        {"target, empty answer keeps it", official(), "t\n\nn\n", official(), downloads, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SourceRun run(c.start, c.typed);
        EXPECT_EQ(Dialog::next, run.show());
        EXPECT_EQ(c.source, run.data().source.text());
        EXPECT_EQ(c.target, run.data().target);
        EXPECT_EQ(static_cast<std::size_t>(c.listedOnly),
                  test::countOf(run.console.screen(), Messages::getMessage("wizard_listed_only")));
        // The list of kinds is written once, however often the number is asked.
        EXPECT_EQ(c.typed[0] == 's' ? 1u : 0u,
                  test::countOf(run.console.screen(), "(1) Local medium, (2) Official Brimcore update server"));
    }
}

TEST(TextDlgSource, AnotherServerWithoutSchemeIsHttp)
{
    test::NoClear noClear;
    SourceRun run(official(), "s\n3\nmirror.example.com/brim\nn\n");
    EXPECT_EQ(Dialog::next, run.show());
    EXPECT_EQ(SourceUrl("mirror.example.com/brim").text(), run.data().source.text());
    EXPECT_EQ(0u, run.data().source.text().rfind("http://", 0));
    EXPECT_EQ(" Install products from Other network site\n Install required system packages from Other network site\n"
              "Store downloaded files in: /var/cache/brim-downloads\n" +
                  std::string(sourceBottom),
              run.lastSettings());
}

TEST(TextDlgSource, EndOfInputKeepsWhatChanged)
{
    test::NoClear noClear;
    for (const char* typed : {"t\n/srv/new\n", "t\n/srv/new\ns\n", "t\n/srv/new\ns\n3\n"}) {
        SCOPED_TRACE(typed);
        SourceRun run(official(), typed);
        test::expectUserLost([&] { run.show(); });
        EXPECT_EQ("/srv/new", run.data().target);
        EXPECT_EQ(official(), run.data().source.text());
    }
}

} // namespace
