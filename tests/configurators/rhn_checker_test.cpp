#include <sstream>
#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "configurators/rhn_checker.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/opsys.h"

namespace {

// The log without the file operations' own debug lines.
std::string withoutFileTrace(const std::string& text)
{
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 9, "fileops::") != 0)
            kept += line + "\n";
    return kept;
}

TEST(RHNCheckerTest, ReadyOnlyForRedHatWithASystemId)
{
    const struct {
        const char* vendor;
        const char* version;
        bool systemId;
        bool ready;
        const char* log; // what the check logs at level 3 and below
    } cases[] = {
        {"CentOS", "el4", true, false, "DEBUG: RHNChecker: os vendor not RedHat: CentOS\n"},
        {"CloudLinux", "5.8", true, false, "DEBUG: RHNChecker: os vendor not RedHat: CloudLinux\n"},
        {"redhat", "el4", true, false, "DEBUG: RHNChecker: os vendor not RedHat: redhat\n"},
        {"RedHat", "el4", false, false,
         "Notice: seems up2date is not configured: absent /etc/sysconfig/rhn/systemid\n"},
        {"RedHat", "el4", true, true, "Notice: seems up2date is configured and ready to use.\n"},
        {"RedHat", "el5", true, true, "Notice: seems up2date is configured and ready to use.\n"},
        {"RedHat", "9", true, true, "Notice: seems up2date is configured and ready to use.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vendor) + " " + c.version + (c.systemId ? " with systemid" : ""));
        test::TempDir root;
        if (c.systemId) {
            boost::filesystem::create_directories(root.file("etc/sysconfig/rhn"));
            root.write("etc/sysconfig/rhn/systemid", "<registered/>");
        }
        test::LogCapture log(3);
        const RHNChecker checker(Opsys("Linux", c.vendor, c.version, "i686", ""), root.path());
        EXPECT_EQ(checker.ready, c.ready);
        EXPECT_EQ(withoutFileTrace(log.text()), c.log);
    }
}

TEST(RHNCheckerTest, TheSystemIdLiesUnderTheRoot)
{
    EXPECT_EQ(RHNChecker::systemIdPath("/"), "/etc/sysconfig/rhn/systemid");
    EXPECT_EQ(RHNChecker::systemIdPath("/tmp/r"), "/tmp/r/etc/sysconfig/rhn/systemid");
}

TEST(RHNCheckerTest, OnlyRedHatReleasesBeforeFiveAreUp2dateSystems)
{
    const struct {
        const char* vendor;
        const char* version;
        bool up2date;
    } cases[] = {
        {"RedHat", "el3", true},
        {"RedHat", "el4", true},
        {"RedHat", "el4.8", true},
        {"RedHat", "el5", false},
        {"RedHat", "el6.2", false},
        {"RedHat", "el", false},
        {"RedHat", "e", false},
        {"RedHat", "", false},
        {"RedHat", "4", false},
        {"RedHat", "EL4", false},
        // A byte above 0x7f is negative as a signed byte, so below '4'.
        {"RedHat", "el\xe9", true},
        {"CentOS", "el4", false},
        {"", "el4", false},
    };
    test::TempDir root;
    test::LogCapture quiet(-1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vendor) + " " + c.version);
        EXPECT_EQ(RHNChecker(Opsys("Linux", c.vendor, c.version, "i686", ""), root.path()).isUp2dateSystem(),
                  c.up2date);
    }
}

} // namespace
