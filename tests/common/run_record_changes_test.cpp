#include <gtest/gtest.h>

#include <string>

#include <tinyxml.h>

#include "common/messages.h"
#include "common/run_record.h"
#include "common/run_record_changes_xml.h"
#include "common/run_record_notice.h"

namespace {

RunRecord::Product entry(std::vector<std::string> install, std::vector<std::string> upgrade,
                         std::vector<std::string> remove)
{
    return {"plumwick", "plumwick-2.0", std::move(install), std::move(upgrade), std::move(remove), {"packages"}};
}

std::string printed(const TiXmlElement& element)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.CStr();
}

} // namespace

// The notice ends with the changes the entry holds, kind by kind; an entry
// of no component adds nothing.
TEST(RecordedChanges, TheNoticeNamesEachChangeByKind)
{
    Messages::setLocale("en_US");
    const std::string notice = "An earlier run of the installer was interrupted while it was changing plumwick to "
                               "release plumwick-2.0. The last step it completed: the installation of the packages. "
                               "Ask for the same release again to finish what it left.";
    const struct {
        const char* what;
        RunRecord::Product entry;
        std::string text;
    } cases[] = {
        {"a removal", entry({}, {}, {"web"}), notice + " The changes it was making: the removal of web."},
        {"every kind", entry({"base", "web"}, {"core"}, {"mail"}),
         notice + " The changes it was making: the installation of base, web; the upgrade of core; the removal "
                  "of mail."},
        {"no component", entry({}, {}, {}), notice},
        {"a name that would reach the terminal raw", entry({"we\x1b[31mb"}, {}, {}),
         notice + " The changes it was making: the installation of we\\x1b[31mb."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.text, interruptedRunNotice(c.entry));
    }
    EXPECT_EQ("The installation of plumwick to release plumwick-2.0 did not finish. The last step it completed: none. "
              "What it left is marked on the components page; the next installation of the product carries it out "
              "unless you change it there. The changes it was making: the removal of web.",
              unfinishedRunNotice(entry({}, {}, {"web"}), "none"));
}

TEST(RecordedChanges, AreChildrenOfTheElementAndReadBack)
{
    TiXmlElement element("interrupted_run");
    element.SetAttribute("release_id", "plumwick-2.0");
    appendRecordedChanges(element, entry({"base", "web"}, {"core"}, {"mail\n"}));
    EXPECT_EQ("<interrupted_run release_id=\"plumwick-2.0\"><install component=\"base\" /><install "
              "component=\"web\" /><upgrade component=\"core\" /><remove component=\"mail\\x0a\" />"
              "</interrupted_run>",
              printed(element));

    // Another child, and one without its component, are passed over.
    TiXmlElement unknown("releases");
    element.InsertEndChild(unknown);
    element.InsertEndChild(TiXmlElement("remove"));
    RunRecord::Product read;
    readRecordedChanges(element, read);
    EXPECT_EQ((std::vector<std::string>{"base", "web"}), read.install);
    EXPECT_EQ((std::vector<std::string>{"core"}), read.upgrade);
    EXPECT_EQ((std::vector<std::string>{"mail\\x0a"}), read.remove);
}
