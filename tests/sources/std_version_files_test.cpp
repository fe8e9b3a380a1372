#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "sources/source_sys_std.h"
#include "sources/std_version_test.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

class StdVersionFilesTest : public ::testing::Test {
protected:
    StdVersionFilesTest() { Messages::init(); }

    test::StdVersionFiles files;
};

TEST_F(StdVersionFilesTest, PanelVersionIsWordOneAndWordFourOfTheFirstLine)
{
    struct Case {
        const char* content;
        const char* version;  // null: err_bad_prodverfile
    } const cases[] = {
        {"10.4.4 w2 w3 45\n", "10.4.4-45"},
        {"10.4.4 w2 w3 45", "10.4.4-45"},
        {"  10.4.4\tw2 w3 45 w5 w6\n9.0.0 a b 1\n", "10.4.4-45"},
        {"'10.4.4' \"word two\" 'word three' 45\n", "10.4.4-45"},
        {"10.4.4 'w2 w3' 45\n", nullptr},
        {"10.4.4 w2 w3\n", nullptr},
        {"", nullptr},
        {"\n10.4.4 w2 w3 45\n", nullptr},
        {"'10.4.4'x w2 w3 45\n", nullptr},
    };
    for (const Case& c : cases) {
        files.writeOrvane(c.content);
        std::string version;
        error raised;
        const std::string text = test::failureOf([&] { version = SourceSysStd::readOrvaneVersion(); }, &raised);
        if (c.version) {
            EXPECT_EQ(text, "no failure") << c.content;
            EXPECT_EQ(version, c.version) << c.content;
            continue;
        }
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), "Error in product description file " + files.orvane() + ".\n")
            << c.content;
        EXPECT_EQ(raised.getClass(), error::e_system) << c.content;
        EXPECT_EQ(raised.getState(), error::s_stable) << c.content;
    }
}

TEST_F(StdVersionFilesTest, ShortPanelLineIsAStableSystemErrorThatNeedsSupport)
{
    files.writeOrvane("1 2 3\n");
    error raised;
    EXPECT_EQ(test::failureOf([] { SourceSysStd::readOrvaneVersion(); }, &raised),
              "Error in product description file " + files.orvane() + ".\n");
    EXPECT_EQ(raised.getClass(), error::e_system);
    EXPECT_EQ(raised.getReportCode(), error::r_none);
    EXPECT_EQ(raised.getState(), error::s_stable);
    EXPECT_EQ(raised.getSupport(), error::su_need);
}

TEST_F(StdVersionFilesTest, UnreadablePanelFileMeansNotInstalled)
{
    const std::string fifo = files.dir().file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        const char* what;
        std::string path;
    } const cases[] = {
        {"missing", files.orvane()},
        {"directory", files.dir().path()},
        // Nobody writes to it: reading must not wait.
        {"fifo", fifo},
    };
    for (const Case& c : cases) {
        SourceSysStd::versionFiles().orvane = c.path;
        test::LogCapture log(3);
        EXPECT_EQ(SourceSysStd::readOrvaneVersion(), "") << c.what;
        EXPECT_EQ(log.text(), "Can't open Orvane version file, assume Orvane is not installed.\n") << c.what;
    }
}

TEST_F(StdVersionFilesTest, OverlongPanelLineIsCut)
{
    files.writeOrvane("1 2 3 " + std::string(5000, 'x') + "\n");
    EXPECT_EQ(SourceSysStd::readOrvaneVersion(), "1-" + std::string(4096 - 6, 'x'));
}

TEST_F(StdVersionFilesTest, SiteBuilderVersionIsTheFirstWord)
{
    struct Case {
        const char* content;
        const char* version;
    } const cases[] = {
        {"4.5.0 build 7\n", "4.5.0"},
        {"4.5.0", "4.5.0"},
        {" \n\t4.6.1-3 x\n", "4.6.1-3"},
        {"", ""},
        {"  \n\n", ""},
    };
    for (const Case& c : cases) {
        files.writeLumbrel(c.content);
        EXPECT_EQ(SourceSysStd::readLumbrelVersion(), c.version) << c.content;
    }
}

TEST_F(StdVersionFilesTest, MissingSiteBuilderFileMeansNotInstalled)
{
    test::LogCapture log(3);
    EXPECT_EQ(SourceSysStd::readLumbrelVersion(), "");
    EXPECT_NE(log.text().find("lumbrel version file " + files.lumbrel() + " not exists.\n"), std::string::npos)
        << log.text();
}

TEST_F(StdVersionFilesTest, StandardProductVersionByProductAndSystem)
{
    struct Case {
        const char* product;
        const char* system;
        const char* panel;    // null: no file
        const char* lumbrel;  // null: no file
        const char* version;
    } const cases[] = {
        {"orvane", "Linux", "10.4.4 w2 w3 45", nullptr, "10.4.4"},
        {"orvane", "Linux", nullptr, "4.5.0", ""},
        {"orvane", "FreeBSD", "8.2.0 w2 w3 99", nullptr, "8.2.0"},
        {"orvane", "FreeBSD", "8.1.1 w2 w3 1", nullptr, "8.1.1"},
        {"orvane", "FreeBSD", "8.6.0 w2 w3 1", nullptr, ""},
        {"orvane", "FreeBSD", "9.0.0 w2 w3 1", nullptr, ""},
        {"orvane", "freebsd", "9.0.0 w2 w3 1", nullptr, "9.0.0"},
        {"ORVANE_FOO", "FreeBSD", "9.0.0 w2 w3 1", nullptr, "9.0.0"},
        {"ORVANE", "Linux", "9.0.0 w2 w3 1", nullptr, "9.0.0"},
        {"Orvane", "Linux", "9.0.0 w2 w3 1", nullptr, ""},
        {"lumbrel", "Linux", "9.0.0 w2 w3 1", "4.5.0-3 build 7", "4.5.0"},
        {"lumbrel", "FreeBSD", nullptr, "9.1", "9.1"},
        {"lumbrel", "Linux", nullptr, nullptr, ""},
        {"vav", "Linux", "9.0.0 w2 w3 1", "4.5.0", ""},
    };
    for (const Case& c : cases) {
        test::StdVersionFiles own;
        if (c.panel)
            own.writeOrvane(c.panel);
        if (c.lumbrel)
            own.writeLumbrel(c.lumbrel);
        EXPECT_EQ(SourceSysStd::getStdProductVersion(c.product, c.system), c.version)
            << c.product << " on " << c.system;
    }
}

TEST_F(StdVersionFilesTest, BrokenPanelFileReachesTheVersionQuery)
{
    files.writeOrvane("10.4.4\n");
    EXPECT_EQ(test::failureOf([] { SourceSysStd::getStdProductVersion("orvane", "Linux"); }),
              "Error in product description file " + files.orvane() + ".\n");
}

} // namespace
