#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <boost/filesystem.hpp>

#include "common/md5.h"
#include "packages/script_package.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

std::string printed(const Dependency* d)
{
    std::ostringstream out;
    d->print(out);
    return out.str();
}

TEST(StdPackage, TakesItsIdentityFromTheFileName)
{
    const test::TempDir dir;
    struct Case {
        const char* file;
        const char* name;
        const char* version;
        const char* arch;
    };
    const Case cases[] = {
        {"site_v1.0.4_build7_os_Linux_any_i386.sh", "site", "1.0.4-7", "i386"},
        {"site_v1.0.4_build7_os_Linux_any_i386-sh", "site", "1.0.4-7", "i386"},
        // The last '_' splits off the arch, wherever it stands.
        {"site_v2.1_build30_os_Linux_any_x86_64.sh", "site", "2.1-30", "64"},
        {"my_site_v3_build1_os_FreeBSD_6.2_amd64.sh", "my_site", "3-1", "amd64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string file = dir.write(c.file, "#!/bin/sh\nexit 0\n");
        StdPackage p("unread", "0.0");
        p.setFileName(file);
        const test::LogCapture log(1);
        p.readInfo();
        EXPECT_EQ(log.text(), "readInfo " + file + "\n");
        EXPECT_STREQ(p.getName(), c.name);
        EXPECT_EQ(p.getVersion().toString(), c.version);
        EXPECT_STREQ(p.getArch(), c.arch);
        ASSERT_NE(p.getProvide(0), nullptr);
        EXPECT_EQ(printed(p.getProvide(0)), std::string(c.name) + " = " + c.version);
        EXPECT_EQ(p.getProvide(1), nullptr);
        EXPECT_EQ(p.getMD5().toHex(), md5File(file));
        EXPECT_EQ(p.getSize(), 17);
    }

    // A second read adds the provide again.
    StdPackage twice("unread", "0.0");
    twice.setFileName(dir.file("site_v1.0.4_build7_os_Linux_any_i386.sh"));
    const test::LogCapture quiet(1);
    twice.readInfo();
    twice.readInfo();
    ASSERT_NE(twice.getProvide(1), nullptr);
    EXPECT_EQ(printed(twice.getProvide(1)), "site = 1.0.4-7");
}

TEST(StdPackage, RefusesOtherFileNamesAndKeepsThePackage)
{
    const test::LogCapture quiet(1);
    const char* const files[] = {
        "site_v1.0.4_build7_os_Linux_any_i386.sh",  // no directory part
        "/srv/site-1.0.4_build7_os_Linux_any_i386.sh",
        "/srv/site_v1.0.4-7_os_Linux_any_i386.sh",
        "/srv/site_v1.0.4_build7_Linux_any_i386.sh",
        "/srv/site_v1.0.4_build7_os_Linux-i386.sh",  // operating system without '_'
        "/srv/site_v1.0.4_build7_os_Linux_any_sh",  // no arch and character before "sh"
        "/srv/site_v1.0.4_build7_os_Linux_any_i386.tar",
    };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        StdPackage p("unread", "0.5-1");
        p.setFileName(file);
        error e;
        EXPECT_EQ(test::failureOf([&] { p.readInfo(); }, &e), std::string("Incorrect package file name ") + file + ".\n");
        EXPECT_EQ(e.getClass(), error::e_repository);
        EXPECT_EQ(e.getReportCode(), error::r_none);
        EXPECT_EQ(e.getState(), error::s_stable);
        EXPECT_EQ(e.getSupport(), error::su_need);
        EXPECT_STREQ(p.getName(), "unread");
        EXPECT_EQ(p.getVersion().toString(), "0.5-1");
        EXPECT_EQ(p.getProvide(0), nullptr);
    }

    // A name that matches but names no file: what the name gives is kept, the
    // file-system error passes through.
    StdPackage missing("unread", "0.5-1");
    missing.setFileName("/nonexistent/site_v1.0.4_build7_os_Linux_any_i386.sh");
    EXPECT_THROW(missing.readInfo(), boost::filesystem::filesystem_error);
    EXPECT_STREQ(missing.getName(), "site");
    EXPECT_EQ(missing.getVersion().toString(), "1.0.4-7");
    EXPECT_NE(missing.getProvide(0), nullptr);
}

} // namespace
