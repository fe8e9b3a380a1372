#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/catalogue_fixture.h"
#include "catalogue/release_fixture.h"
#include "common/dialog.h"
#include "common/error.h"
#include "common/messages.h"
#include "page_screen.h"
#include "run/feedback.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/opsys.h"
#include "textui/scripted_console.h"
#include "textui/text_dlg_maker.h"

namespace {

const char* const releasesBottom = "N) Go to the next page; P) Go to the previous page; Q) Cancel installing\n"
                                   "To select a version, type the respective number;\n"
                                   "Select an action [N]: ";
const char* const feedbackQuestion = "Would you like to help Brimcore make better products by sending information \n"
                                     "about installation, upgrade, and other problems? [Yes]: ";

// A build for the system these tests run on, whatever it is.
boost::shared_ptr<Build> buildHere(const std::string& config)
{
    const Opsys here;
    return boost::shared_ptr<Build>(new Build(boost::shared_ptr<Release>(), here.name(), here.vendor(), here.version(),
                                              here.arch(), "", here.environment(), config, ""));
}

// A catalogue over installed packages, with the feedback flags in a
// directory of the test's own (undecided at start). Product "a" is installed
// at 1.0.
class ReleasesPage {
public:
    ReleasesPage() : savedFlags_(Feedback::flagDirectory())
    {
        Feedback::flagDirectory() = dir_.file("flags");
        installed.install("a-core", "1.0");
    }
    ~ReleasesPage() { Feedback::flagDirectory() = savedFlags_; }

    Release& add(const std::string& productId, const std::string& id, const std::string& version,
                 bool buildHereToo = true)
    {
        boost::shared_ptr<Product>& p = products_[productId];
        if (!p)
            p = test::makeProduct(productId, "Product " + productId, {productId + "-core"});
        boost::shared_ptr<Release> release = test::makeRelease(p, id, version, "0.1", false);
        if (buildHereToo)
            release->addBuild(buildHere(id + ".inf3"));
        catalogue._releases.push_back(release);
        return *release;
    }
    // Checks the catalogue and makes the page as the wizard does.
    std::unique_ptr<Dialog> make(test::ScriptedConsole& console)
    {
        for (const boost::shared_ptr<Release>& release : catalogue._releases)
            release->checkFitness(installed.repository, Opsys());
        return TextDlgMaker(console.console()).makeReleases(&catalogue, &installed.repository);
    }
    std::string selected() const
    {
        std::string ids;
        for (const std::string& id : catalogue.getSelectedReleaseIds())
            ids += (ids.empty() ? "" : " ") + id;
        return ids;
    }

    test::InstalledPackages installed;
    test::EmptyCatalogue catalogue;

private:
    test::TempDir dir_;
    std::string savedFlags_;
    std::map<std::string, boost::shared_ptr<Product> > products_;
};

// a: three releases, the second installed, the third hidden from the console;
// b: not installed, its first release without a build here; c: nothing here.
void threeProducts(ReleasesPage& page)
{
    page.add("a", "a0", "0.9")._display_text = "old stable";
    page.add("a", "a1", "1.0");
    page.add("a", "a2", "2.0")._hide_tags = 0x401;
    page.add("b", "b0", "1.0", false);
    page.add("b", "b1", "1.1")._display_text = "newest";
    page.add("c", "c1", "1.0", false);
}

TEST(TextDlgReleases, GoldenFirstDrawingAndFeedbackQuestion)
{
    test::NoClear noClear;
    ReleasesPage page;
    threeProducts(page);
    test::ScriptedConsole console("\n\n");
    std::unique_ptr<Dialog> dialog = page.make(console);
    // The installed release is chosen as the page is made.
    EXPECT_EQ("a1", page.selected());
    EXPECT_EQ(Dialog::next, dialog->show());
    EXPECT_EQ(test::pageHeader("Select the desired products and their versions") +
                  "The following product versions are available:\n"
                  "\n1. [*] Product a\n"
                  "  2. ( ) a0 name (old stable)\n"
                  "  3. (*) a1 name (currently installed)\n"
                  "  4. ( ) a2 name\n"
                  "\n5. [ ] Product b\n"
                  "\n" + releasesBottom + "\n" + feedbackQuestion,
              console.screen());
    EXPECT_EQ(Feedback::state_enabled, Feedback::getState());
}

TEST(TextDlgReleases, RowsAndPreselectionAsMade)
{
    test::NoClear noClear;
    struct Case {
        const char* what;
        void (*fill)(ReleasesPage&);
        std::string selected;
        std::string rows;
    } cases[] = {
        {"installed release not listed: the first listed one",
         [](ReleasesPage& p) {
             p.add("a", "a1", "1.0", false);
             p.add("a", "a2", "2.0");
             p.add("a", "a3", "3.0");
         },
         "a2", "\n1. [*] Product a\n  2. (*) a2 name (stable)\n  3. ( ) a3 name (stable)\n"},
        {"a product not installed keeps its flags",
         [](ReleasesPage& p) {
             p.add("b", "b1", "1.0");
             p.add("b", "b2", "2.0")._selected = true;
         },
         "b2", "\n1. [ ] Product b\n"},
        // Each run's product row selects its own first release, the later one last.
        {"releases of a product apart in the catalogue: one row for each run",
         [](ReleasesPage& p) {
             p.add("a", "a1", "1.0");
             p.add("b", "b1", "1.0");
             p.add("a", "a2", "2.0");
         },
         "a2", "\n1. [*] Product a\n  2. ( ) a1 name (currently installed)\n\n3. [ ] Product b\n"
               "\n4. [*] Product a\n  5. (*) a2 name (stable)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReleasesPage page;
        c.fill(page);
        test::ScriptedConsole console("q\n");
        std::unique_ptr<Dialog> dialog = page.make(console);
        EXPECT_EQ(c.selected, page.selected());
        EXPECT_EQ(Dialog::quit, dialog->show());
        EXPECT_EQ(test::pageHeader("Select the desired products and their versions") +
                      "The following product versions are available:\n" + c.rows + "\n" + releasesBottom,
                  console.screen());
    }
}

TEST(TextDlgReleases, TypedNumbers)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    struct Case {
        const char* typed; // then Q
        std::string selected;
        int noItemBoxes;
        std::string lastRows; // rows of the last drawing
    } cases[] = {
        {"", "a1", 0, ""},
        {"4\n", "a2", 0, "  3. ( ) a1 name (currently installed)\n  4. (*) a2 name\n"},
        {"3\n", "a1", 0, "  3. (*) a1 name (currently installed)\n"},
        // b's first catalogue release is chosen though it is not listed.
        {"5\n", "a1 b0", 0, "\n5. [*] Product b\n  6. ( ) b1 name (newest)\n"},
        {"5\n6\n", "a1 b1", 0, "  6. (*) b1 name (newest)\n"},
        {"5\n5\n", "a1", 0, "\n5. [ ] Product b\n"},
        // Dropping a renumbers b; choosing a again takes the installed release,
        // which comes after its first one.
        {"1\n", "", 0, "\n1. [ ] Product a\n\n2. [ ] Product b\n"},
        {"1\n2\n", "b0", 0, "\n2. [*] Product b\n  3. ( ) b1 name (newest)\n"},
        {"4\n1\n1\n", "a1", 0, "  3. (*) a1 name (currently installed)\n"},
        {"0\n\n-2\n\n6\n\n", "a1", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ReleasesPage page;
        threeProducts(page);
        test::ScriptedConsole console(std::string(c.typed) + "q\n");
        EXPECT_EQ(Dialog::quit, page.make(console)->show());
        EXPECT_EQ(c.selected, page.selected());
        const std::string screen = console.screen();
        EXPECT_EQ(static_cast<std::size_t>(c.noItemBoxes),
                  test::countOf(screen, Messages::getMessage("wizard_no_item_num")));
        const std::string last = screen.substr(screen.rfind("The following product versions"));
        EXPECT_NE(std::string::npos, last.find(c.lastRows)) << last;
    }
}

TEST(TextDlgReleases, MenuKeys)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    struct Case {
        const char* typed;
        int result;
        int listedBoxes;
        int drawings;
    } cases[] = {
        {"p\n", Dialog::back, 0, 1},
        {"q\n", Dialog::quit, 0, 1},
        {"s\n\nq\n", Dialog::quit, 1, 2},
        {"4294967298\nq\n", Dialog::quit, 0, 1}, // refused by the menu reader, no redraw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ReleasesPage page;
        threeProducts(page);
        test::ScriptedConsole console(c.typed);
        EXPECT_EQ(c.result, page.make(console)->show());
        EXPECT_EQ(static_cast<std::size_t>(c.listedBoxes),
                  test::countOf(console.screen(), Messages::getMessage("wizard_listed_only")));
        EXPECT_EQ(static_cast<std::size_t>(c.drawings), test::countOf(console.screen(), releasesBottom));
        EXPECT_EQ("a1", page.selected());
    }
}

TEST(TextDlgReleases, RefusedContinuationRedrawsWithoutTheFeedbackQuestion)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    ReleasesPage page;
    threeProducts(page);
    // Drop a: nothing chosen; N brings the check's message, then the page.
    test::ScriptedConsole console("1\nn\n\nq\n");
    EXPECT_EQ(Dialog::quit, page.make(console)->show());
    EXPECT_EQ(1u, test::countOf(console.screen(), Messages::getMessage("releases_no_selected")));
    EXPECT_EQ(3u, test::countOf(console.screen(), releasesBottom));
    EXPECT_EQ(0u, test::countOf(console.screen(), "Would you like to help"));
    EXPECT_TRUE(Feedback::isUndecided());
}

TEST(TextDlgReleases, FeedbackAnswers)
{
    test::NoClear noClear;
    struct Case {
        const char* answer;
        int state;
    } cases[] = {
        {"", Feedback::state_enabled},     {"Yes", Feedback::state_enabled},  {"yes", Feedback::state_enabled},
        {"1", Feedback::state_enabled},    {"y", Feedback::state_enabled},    {"Y", Feedback::state_enabled},
        {"YES", Feedback::state_disabled}, {" y", Feedback::state_disabled}, {"no", Feedback::state_disabled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        ReleasesPage page;
        page.add("a", "a1", "1.0");
        test::ScriptedConsole console(std::string("n\n") + c.answer + "\n");
        EXPECT_EQ(Dialog::next, page.make(console)->show());
        EXPECT_EQ(c.state, Feedback::getState());
    }
}

TEST(TextDlgReleases, FeedbackDecidedBeforeIsNotAsked)
{
    test::NoClear noClear;
    for (bool enabled : {true, false}) {
        ReleasesPage page;
        page.add("a", "a1", "1.0");
        Feedback::setEnabled(enabled);
        test::ScriptedConsole console("n\n");
        EXPECT_EQ(Dialog::next, page.make(console)->show());
        EXPECT_EQ(0u, test::countOf(console.screen(), "Would you like to help"));
        EXPECT_EQ(enabled, Feedback::isEnabled());
    }
}

TEST(TextDlgReleases, EmptyCatalogues)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    {
        ReleasesPage page;
        test::ScriptedConsole console("q\n");
        EXPECT_EQ(Dialog::quit, page.make(console)->show());
        std::ostringstream system;
        system << Opsys();
        EXPECT_EQ(test::pageHeader("Select the desired products and their versions") +
                      "Installation will not continue because the following operating system is not supported:\n\"" +
                      system.str() +
                      "\"\n\nThe list of supported operating systems is available on the Brimcore web site:\n"
                      "https://www.brimcore.example/support/os/\n\n\n\n" +
                      releasesBottom,
                  console.screen());
    }
    {
        // Releases, but none for this system: no rows; N is the check's to refuse.
        ReleasesPage page;
        page.add("c", "c1", "1.0", false);
        test::ScriptedConsole console("n\n\nq\n");
        EXPECT_EQ(Dialog::quit, page.make(console)->show());
        const std::string first = console.screen().substr(0, console.screen().find(releasesBottom));
        EXPECT_EQ(test::pageHeader("Select the desired products and their versions") +
                      "The following product versions are available:\n\n",
                  first);
        EXPECT_EQ(1u, test::countOf(console.screen(), Messages::getMessage("releases_no_selected")));
    }
}

TEST(TextDlgReleases, EndOfInputIsUserLost)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    // At the menu, in a box, at the feedback question.
    for (const char* typed : {"", "9\n", "n\n"}) {
        SCOPED_TRACE(typed);
        ReleasesPage page;
        page.add("a", "a1", "1.0");
        test::ScriptedConsole console(typed);
        test::expectUserLost([&] { page.make(console)->show(); });
        EXPECT_TRUE(Feedback::isUndecided());
    }
}

} // namespace
