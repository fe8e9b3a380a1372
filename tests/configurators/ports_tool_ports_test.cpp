#include <chrono>
#include <functional>
#include <thread>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "ports_fixture.h"
#include "progress/cancellation.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

namespace fs = boost::filesystem;

class PortsToolPortsTest : public test::PortsTest {
protected:
    PortsToolPortsTest() { fs::create_directories(root.file("usr/ports/dravik")); }

    // use.perl under the root, played by the stand-in.
    void perlSwitch() const
    {
        fs::create_directories(root.file("usr/local/bin"));
        fs::create_symlink(std::string(BRIM_PORTS_STAND_IN_DIR) + "/stand-in", root.file("usr/local/bin/use.perl"));
    }

    const std::string here = fs::current_path().string();
};

TEST_F(PortsToolPortsTest, EachPackageIsDeletedAsOneWordAndAFailingDeleteOnlyWarns)
{
    const std::string hostile = "a b$(touch pwned)'c";
    const struct {
        const char* status;
        bool warned;
    } cases[] = {{"0", false}, {"1", false}, {"255", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        tools.write("pkg_delete.status", c.status);
        auto configurator = makeConfigurator();
        takeCalls();
        test::LogCapture log(1);
        EXPECT_EQ(test::failureOf([&] { configurator->removePackages({hostile, "plain"}); }), "no failure");
        EXPECT_EQ(takeCalls(), "pkg_delete {" + here + "} [" + hostile + "]\npkg_delete {" + here + "} [plain]\n");
        EXPECT_FALSE(fs::exists(here + "/pwned"));
        const std::string done = Messages::getMessage("process_done") + "\n";
        std::string expected = Messages::getMessage("freebsd_configurator_remove_packages") + "\n";
        for (const std::string& name : {hostile, std::string("plain")}) {
            expected += "Remove package " + name + " if it installed...";
            if (c.warned)
                expected += "\nWarning: There is error(s) during remove package " + name;
            expected += done;
        }
        EXPECT_NE(log.text().find(expected), std::string::npos) << log.text();
    }
}

TEST_F(PortsToolPortsTest, NothingToRemoveShowsNoStep)
{
    auto configurator = makeConfigurator();
    takeCalls();
    test::LogCapture log(3);
    configurator->removePackages({});
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(PortsToolPortsTest, ThePortsPerlIsChosenOnlyWhereTheSwitchExists)
{
    auto configurator = makeConfigurator();
    takeCalls();
    {
        test::LogCapture log(3);
        configurator->usePortPerl();
        EXPECT_EQ(log.text(), "");
        EXPECT_EQ(takeCalls(), "");
    }
    perlSwitch();
    configurator->usePortPerl();
    EXPECT_EQ(takeCalls(), "use.perl {" + here + "} [port]\n");

    tools.write("use.perl.status", "255");
    test::LogCapture log(2);
    EXPECT_EQ(test::failureOf([&] { configurator->usePortPerl(); }), "no failure");
    EXPECT_NE(log.text().find("Warning: failed to execute " + root.file("usr/local/bin/use.perl") + "\n"),
              std::string::npos)
        << log.text();
}

TEST_F(PortsToolPortsTest, TheProductsPortsAreCleanedAndAFailureIsShownNotRaised)
{
    auto configurator = makeConfigurator();
    takeCalls();
    const std::string start = Messages::getMessage("process_clean_space");
    {
        test::LogCapture log(0);
        configurator->cleanWorkDirs();
        EXPECT_EQ(takeCalls(), "make {" + root.file("usr/ports/dravik") + "} [clean]\n");
        EXPECT_EQ(log.text(), start + Messages::getMessage("process_done") + "\n");
    }
    tools.write("make-clean.status", "2");
    test::LogCapture log(0);
    EXPECT_EQ(test::failureOf([&] { configurator->cleanWorkDirs(); }), "no failure");
    EXPECT_EQ(log.text().find(start + "\nError: "), 0u) << log.text();
    EXPECT_EQ(log.text().find(Messages::getMessage("process_done")), std::string::npos);
}

// A stop while the tool runs reaches it; it is waited for, and the stop goes on
// instead of the operation's usual warning.
TEST_F(PortsToolPortsTest, AStopReachesTheToolWhichEndsBeforeTheStopGoesOn)
{
    perlSwitch();
    const struct {
        const char* step;
        std::function<void(BSDPortsConfigurator&)> action;
        const char* call;
    } cases[] = {
        {"portsdb", [](BSDPortsConfigurator& c) { c.updateBinaryIndex(); }, "portsdb [-u]"},
        {"pkg_delete", [](BSDPortsConfigurator& c) { c.removePackages({"first", "second"}); }, "pkg_delete [first]"},
        {"use.perl", [](BSDPortsConfigurator& c) { c.usePortPerl(); }, "use.perl [port]"},
        {"make-clean", [](BSDPortsConfigurator& c) { c.cleanWorkDirs(); }, "make [clean]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        auto configurator = makeConfigurator();
        takeCalls();
        fs::remove(tools.file("events"));
        tools.write(std::string(c.step) + ".trap", "");
        cancellation::reset();
        std::thread stopper([this] {
            for (int i = 0; i < 200 && tools.read("events").empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            cancellation::requestStop(0);
        });
        test::LogCapture log(3);
        const std::string text = test::failureOf([&] { c.action(*configurator); });
        stopper.join();
        const bool stopped = cancellation::isStopped();
        cancellation::reset();
        fs::remove(tools.file(std::string(c.step) + ".trap"));

        EXPECT_TRUE(stopped);
        EXPECT_EQ(text, Messages::getMessage("user_canceled") + "\n");
        const std::string step = c.step;
        EXPECT_EQ(tools.read("events"), step + " waiting\n" + step + " signalled\n" + step + " finished\n");
        // Only the stopped call: nothing runs after it.
        std::string calls = takeCalls();
        const std::size_t open = calls.find(" {");
        if (open != std::string::npos)
            calls.erase(open, calls.find("} ") + 1 - open);
        EXPECT_EQ(calls, std::string(c.call) + "\n");
        EXPECT_EQ(log.text().find("Warning"), std::string::npos) << log.text();
        EXPECT_EQ(log.text().find("Error"), std::string::npos) << log.text();
    }
}

} // namespace
