#include <memory>
#include <string>
#include <typeinfo>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "resolver/repository.h"
#include "run/system_reader_source.h"
#include "sources/source_sys_deb.h"
#include "sources/source_sys_pkg.h"
#include "sources/source_sys_rpm.h"
#include "support/log_capture.h"
#include "system/opsys.h"

namespace {

using ::testing::HasSubstr;

Opsys osOf(const std::string& vendor)
{
    return Opsys(vendor == "FreeBSD" ? "FreeBSD" : "Linux", vendor, "1", "x86_64", "");
}

std::string kindOf(const Source* source)
{
    if (!source)
        return "none";
    if (dynamic_cast<const SourceSysDeb*>(source))
        return "dpkg";
    if (dynamic_cast<const SourceSysPkg*>(source))
        return "pkg";
    if (dynamic_cast<const SourceSysRPM*>(source))
        return "rpm";
    return typeid(*source).name();
}

class SystemReaderSourceTest : public ::testing::Test {
protected:
    void SetUp() override { forgetSystemReaderSource(); }
    void TearDown() override { forgetSystemReaderSource(); }

    Repository repository;
};

TEST_F(SystemReaderSourceTest, TheReaderFollowsTheVendor)
{
    const struct {
        const char* vendor;
        const char* kind;
    } cases[] = {
        {"Debian", "dpkg"},  {"Ubuntu", "dpkg"}, {"FreeBSD", "pkg"},    {"CentOS", "rpm"},
        {"SuSE", "rpm"},     {"RedHat", "rpm"},  {"CloudLinux", "rpm"}, {"Apple", "none"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<Source> reader = createSystemReaderSource(repository, false, osOf(c.vendor));
        EXPECT_EQ(c.kind, kindOf(reader.get())) << c.vendor;
        if (reader) {
            EXPECT_EQ(&repository, reader->getOwner()) << c.vendor;
            EXPECT_EQ(1u, repository.getSources().count(reader.get())) << c.vendor;
        }
    }
}

TEST_F(SystemReaderSourceTest, OnlyIfMissingWarnsOnTheConsoleAfterAnEarlierReader)
{
    Repository other;
    std::unique_ptr<Source> first = createSystemReaderSource(other, false, osOf("Debian"));
    test::LogCapture console(0);
    EXPECT_EQ(nullptr, createSystemReaderSource(repository, true, osOf("Debian")));
    EXPECT_THAT(console.text(), HasSubstr("Warning: system reader Source is already allocated\n"));
    EXPECT_TRUE(repository.getSources().empty());

    // Without onlyIfMissing another one is made for the new repository; the
    // first stays with its own.
    std::unique_ptr<Source> second = createSystemReaderSource(repository, false, osOf("Debian"));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(&other, first->getOwner());
    EXPECT_EQ(&repository, second->getOwner());
}

TEST_F(SystemReaderSourceTest, AnAppleSystemClearsTheMemory)
{
    EXPECT_NE(nullptr, createSystemReaderSource(repository, true, osOf("CentOS")));
    EXPECT_EQ(nullptr, createSystemReaderSource(repository, false, osOf("Apple")));
    std::unique_ptr<Source> again = createSystemReaderSource(repository, true, osOf("CentOS"));
    EXPECT_EQ("rpm", kindOf(again.get()));
}

} // namespace
