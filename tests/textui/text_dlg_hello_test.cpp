#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/dialog.h"
#include "common/error.h"
#include "common/messages.h"
#include "page_screen.h"
#include "support/log_capture.h"
#include "textui/scripted_console.h"
#include "textui/text_dlg_maker.h"

namespace {

const char* const helloBottom = "N) Next page;  Q) Cancel installing\nSelect an action [N]: ";

TEST(TextDlgHello, GoldenFirstDrawing)
{
    test::NoClear noClear;
    test::ScriptedConsole console("n\n");
    EXPECT_EQ(Dialog::next, TextDlgMaker(console.console()).makeHello()->show());
    EXPECT_EQ(test::pageHeader("Welcome to the Brimcore Installation and Upgrade Wizard!") +
                  "This wizard will guide you through the installation or upgrade process. Before\n"
                  "installing or upgrading Brimcore products, back up your data.\n\n"
                  "To start the installation or upgrade, press N and then press Enter.\n"
                  "To quit the installer, press Q and then press Enter.\n\n"
                  "------ IMPORTANT ------\n\n"
                  "* Back up your data before you install or upgrade Brimcore products.\n\n"
                  "* Install new products only on clean servers that have nothing but a freshly\n"
                  "installed operating system with its network settings. Brimcore is not liable\n"
                  "for installations performed on any other servers.\n\n"
                  "* By using this wizard you accept the terms of use published at\n"
                  "https://www.brimcore.example/legal/terms/\n"
                  "and the End-User License Agreement of Brimcore Panel.\n\n" +
                  helloBottom,
              console.screen());
}

TEST(TextDlgHello, MenuKeys)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    test::expectMenuKeys(
        {
            {"n\n", Dialog::next, 0},  {"\n", Dialog::next, 0},      {"Q\n", Dialog::quit, 0},
            {"p\n\nn\n", Dialog::next, 1}, // no way back from the first page
            {"1\n\nq\n", Dialog::quit, 1}, {"s\n\nx\n\nn\n", Dialog::next, 2},
        },
        helloBottom, [](const textui::Console& console) { return TextDlgMaker(console).makeHello()->show(); });
}

TEST(TextDlgHello, EndOfInputIsUserLost)
{
    test::NoClear noClear;
    test::LogCapture quiet(1);
    for (const char* typed : {"", "x\n"}) {
        SCOPED_TRACE(typed);
        test::ScriptedConsole console(typed);
        test::expectUserLost([&] { TextDlgMaker(console.console()).makeHello()->show(); });
    }
}

} // namespace
