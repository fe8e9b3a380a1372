#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "install_list.h"
#include "page_stub.h"
#include "scripted_dlg_maker.h"
#include "textui/dlg_packages.h"

namespace {

typedef test::PageStub<DlgPackages> PackagesPage;

// The list with the question maker the page asks through.
struct InstallList : test::InstallList {
    test::ScriptedDlgMaker questions;
};

TEST(DlgPackagesTest, CountsMissingUpgradedAndRemoved)
{
    {
        InstallList empty;
        PackagesPage page(empty.list, &empty.installed.repository, false, empty.questions);
        EXPECT_EQ(0, page.missingCount);
        EXPECT_EQ(0, page.upgradeCount);
        EXPECT_EQ(0, page.removalCount);
    }
    InstallList l;
    l.add("old", "2.0");
    l.add("new", "1.0");
    l.add("replacer", "1.0", 'd')->addObsolete("gone");
    // A placeholder with obsoletes removes, whatever is installed by its name.
    l.add("old", "1.0", 'd')->addObsolete("older");
    // A placeholder without obsoletes counts only as an installed namesake.
    l.add("gone", "1.0", 'd');
    l.add("nothing", "1.0", 'd');
    PackagesPage page(l.list, &l.installed.repository, false, l.questions);
    EXPECT_EQ(1, page.missingCount);
    EXPECT_EQ(2, page.upgradeCount);
    EXPECT_EQ(2, page.removalCount);
}

TEST(DlgPackagesTest, KernelQuestionOnlyWithTheFlagAndOnlyYesGoesOn)
{
    const std::string head = "The installation of new kernel is required.\n";
    const std::string tail = "Do you want to install the new system kernel?\n"
                             "You will need to restart your system after installation of the new kernel.";
    struct Case {
        const char* what;
        bool flag;
        bool kernelInList;
        std::vector<int> answers;
        bool result;
        std::string asked;
    } cases[] = {
        {"no flag: no question, even with a kernel", false, true, {}, true, ""},
        {"yes", true, true, {Dialog::yes}, true, head + "kernel-2.6.32-754.x86_64\nkernel-devel-2.6.32-754.x86_64\n" + tail},
        {"no", true, true, {Dialog::no}, false, head + "kernel-2.6.32-754.x86_64\nkernel-devel-2.6.32-754.x86_64\n" + tail},
        {"flag without a kernel package", true, false, {Dialog::yes}, true, head + tail},
    };
    for (const Case& c : cases) {
        InstallList l;
        l.add("tool", "1.0");
        if (c.kernelInList) {
            l.add("kernel", "2.6.32-754")->addProvide("kernel");
            l.add("kernel-devel", "2.6.32-754")->addProvide("kernel = 2.6.32");
        }
        l.questions.answers.assign(c.answers.begin(), c.answers.end());
        PackagesPage page(l.list, &l.installed.repository, c.flag, l.questions);
        EXPECT_EQ(c.result, page.confirmKernelUpdate()) << c.what;
        if (c.asked.empty()) {
            EXPECT_TRUE(l.questions.asked.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(1u, l.questions.asked.size()) << c.what;
        EXPECT_EQ("strong", l.questions.asked[0].kind) << c.what;
        EXPECT_EQ(c.asked, l.questions.asked[0].text) << c.what;
    }
}

} // namespace
