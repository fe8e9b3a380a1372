#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "packages/deb_package.h"
#include "packages/deb_version.h"
#include "packages/package.h"
#include "packages/pkg_package.h"
#include "packages/rpm_package.h"
#include "packages/script_package.h"
#include "support/failure.h"

namespace {

TEST(PackageFactory, SuffixPicksTheKind)
{
    struct Case {
        const char* file;
        const char* kind;
    };
    const Case cases[] = {
        {"/srv/a-1.0-1.x86_64.rpm", "rpm"},
        {".rpm", "rpm"},
        {"a_1.0_installed.deb", "deb"},
        {".deb", "deb"},
        {"/srv/site_v1.0.4_build7_os_Linux_any_i386.sh", "sh"},
        {".sh", "sh"},
        {"dravik/orvane-core", "port"},
        {"lang/perl5.8", "port"},
        {"x11-toolkits/p5-Tk+X", "port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<Package> p(Package::create("a", "2:1.0-3", c.file));
        ASSERT_NE(p, nullptr);
        const std::string kind = c.kind;
        EXPECT_EQ(dynamic_cast<RPMPackage*>(p.get()) != nullptr, kind == "rpm");
        EXPECT_EQ(dynamic_cast<DebPackage*>(p.get()) != nullptr, kind == "deb");
        EXPECT_EQ(dynamic_cast<StdPackage*>(p.get()) != nullptr, kind == "sh");
        EXPECT_EQ(dynamic_cast<PkgPackage*>(p.get()) != nullptr, kind == "port");
        EXPECT_EQ(dynamic_cast<const DebVersion*>(&p->getVersion()) != nullptr, kind == "deb");
        EXPECT_EQ(p->getFileName(), c.file);
        EXPECT_EQ(p->getType(), 'n');
        EXPECT_STREQ(p->getName(), "a");
        EXPECT_EQ(p->getVersion().toString(), "2:1.0-3");
    }
}

TEST(PackageFactory, OtherSuffixesAreRefused)
{
    for (const char* file : {"a-1.0.RPM", "a-1.0.tar.gz", "a.deb.gz", "", "rpm", "/lang/perl", "lang/", "a/b/c",
                             "Lang/perl", "lang/perl 5", "../perl"}) {
        error e;
        EXPECT_EQ(test::failureOf([&] { delete Package::create("a", "1.0", file); }, &e),
                  std::string("Unable to create package object from file ") + file + "\n");
        EXPECT_EQ(e.getClass(), 0);
        EXPECT_EQ(e.getReportCode(), 0);
        EXPECT_EQ(e.getState(), 0);
        EXPECT_EQ(e.getSupport(), 0);
    }
}

TEST(PackageFactory, EmptyVersionMakesNothing)
{
    for (const char* file : {"a.rpm", "a.deb", "a.sh"})
        EXPECT_NE(test::failureOf([&] { delete Package::create("a", "", file); }).find("Version is not specified"),
                  std::string::npos)
            << file;
}

} // namespace
