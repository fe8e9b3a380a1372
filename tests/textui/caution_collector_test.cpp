#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/question_maker.h"
#include "catalogue/release_fixture.h"
#include "textui/caution_collector.h"

namespace {

struct ShownMessage : Dialog {
    ShownMessage(std::vector<std::string>* shown, const std::string& text) : shown(shown), text(text) {}
    int show() override
    {
        shown->push_back(text);
        return ok;
    }
    std::vector<std::string>* shown;
    std::string text;
};

struct RecordingDialogs : QuestionMaker {
    std::unique_ptr<Dialog> makeMessage(const std::string& text) override
    {
        return std::unique_ptr<Dialog>(new ShownMessage(&shown, text));
    }
    std::unique_ptr<Dialog> makeStrongYesNo(const std::string&) override { return nullptr; }
    std::vector<std::string> shown;
};

TEST(TextCautionCollector, ShowsTheCautionOfEachSelectedReleaseOnce)
{
    test::EmptyCatalogue catalogue;
    catalogue._releases.push_back(test::checkedRelease("panel", "p1", "Back up first.", true));
    catalogue._releases.push_back(test::checkedRelease("panel", "p2", "Not chosen.", false));
    catalogue._releases.push_back(test::checkedRelease("sites", "s1", "", true));
    // The installed release shows no caution even when selected.
    boost::shared_ptr<Release> installed = test::checkedRelease("mail", "m1", "Installed already.", true);
    installed->_installed_version = "1.0";
    installed->_update_mode = 4;
    catalogue._releases.push_back(installed);

    RecordingDialogs dialogs;
    textui::CautionCollector collector(&dialogs);
    catalogue.accept(collector);

    EXPECT_EQ(std::vector<std::string>{"Back up first."}, dialogs.shown);
}

} // namespace
