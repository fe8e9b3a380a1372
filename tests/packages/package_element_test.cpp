#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "common/messages.h"
#include "packages/deb_package.h"
#include "packages/package.h"
#include "packages/rpm_package.h"
#include "packages/script_package.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

const char* const attributes[] = {"name", "file", "version", "release", "arch", "md5", "buildtime", "size"};

// A complete element as build descriptors hold it.
TiXmlElement element()
{
    TiXmlElement e("package");
    e.SetAttribute("name", "httpd");
    e.SetAttribute("file", "httpd-2.2.15-39.el6.x86_64.rpm");
    e.SetAttribute("version", "2.2.15");
    e.SetAttribute("release", "39.el6");
    e.SetAttribute("arch", "x86_64");
    e.SetAttribute("md5", "d41d8cd98f00b204e9800998ecf8427e");
    e.SetAttribute("buildtime", "1300000000");
    e.SetAttribute("size", "4096");
    return e;
}

std::unique_ptr<Package> created(const TiXmlElement& e)
{
    return std::unique_ptr<Package>(Package::createFromXml(&e));
}

TEST(PackageElement, CompleteElementGivesAPackageOfTypeNone)
{
    std::unique_ptr<Package> p = created(element());
    ASSERT_NE(dynamic_cast<RPMPackage*>(p.get()), nullptr);
    EXPECT_STREQ(p->getName(), "httpd");
    EXPECT_EQ(p->getFileName(), "httpd-2.2.15-39.el6.x86_64.rpm");
    EXPECT_EQ(p->getVersion().toString(), "2.2.15-39.el6");
    EXPECT_STREQ(p->getArch(), "x86_64");
    EXPECT_EQ(p->getMD5().toHex(), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(p->getBuildTime(), 1300000000u);
    EXPECT_EQ(p->getSize(), 4096);
    EXPECT_EQ(p->getType(), 'n');
    EXPECT_EQ(p->getInstallTime(), 0);
    EXPECT_EQ(p->getRequire(0), nullptr);
    EXPECT_EQ(p->getProvide(0), nullptr);
}

TEST(PackageElement, VersionReleaseAndKind)
{
    struct Case {
        const char* file;
        const char* version;
        const char* release;
        const char* full;
    };
    const Case cases[] = {
        {"a-1.0-5.rpm", "1.0", "5", "1.0-5"},
        {"a-1.0.rpm", "1.0", "", "1.0"},
        {"a-2:1.0-5.rpm", "2:1.0", "5", "2:1.0-5"},
        {"a_1.0-5_amd64.deb", "1.0", "5", "1.0-5"},
        {"/srv/a_v1.0_build5_os_Linux_any_i386.sh", "1.0", "5", "1.0-5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TiXmlElement e = element();
        e.SetAttribute("file", c.file);
        e.SetAttribute("version", c.version);
        e.SetAttribute("release", c.release);
        std::unique_ptr<Package> p = created(e);
        EXPECT_EQ(p->getVersion().toString(), c.full);
        const std::string file = c.file;
        EXPECT_EQ(dynamic_cast<DebPackage*>(p.get()) != nullptr, file.find(".deb") != std::string::npos);
        EXPECT_EQ(dynamic_cast<StdPackage*>(p.get()) != nullptr, file.find(".sh") != std::string::npos);
    }
}

TEST(PackageElement, EmptyValuesCountAsGiven)
{
    TiXmlElement e = element();
    for (const char* name : {"arch", "md5", "buildtime", "size"})
        e.SetAttribute(name, "");
    std::unique_ptr<Package> p = created(e);
    EXPECT_STREQ(p->getArch(), "noarch");
    EXPECT_TRUE(p->getMD5().isZero());
    EXPECT_EQ(p->getBuildTime(), 0u);
    EXPECT_EQ(p->getSize(), 0);
}

TEST(PackageElement, EveryAttributeIsRequired)
{
    Messages::setLocale("en_US");  // its notes stay out of the captured log
    for (const char* missing : attributes) {
        SCOPED_TRACE(missing);
        TiXmlElement e = element();
        e.RemoveAttribute(missing);
        test::LogCapture log(1);
        error err;
        EXPECT_EQ(test::failureOf([&] { created(e); }, &err),
                  "There is an error in Brimcore Installer's configuration file.\n");
        EXPECT_EQ(log.text(), std::string("No '") + missing + "' attribute for tag 'package'\n");
        EXPECT_EQ(err.getClass(), error::e_repository);
        EXPECT_EQ(err.getReportCode(), error::r_none);
        EXPECT_EQ(err.getState(), error::s_stable);
        EXPECT_EQ(err.getSupport(), error::su_need);
    }
}

TEST(PackageElement, FirstMissingAttributeInReadingOrderIsReported)
{
    Messages::setLocale("en_US");
    TiXmlElement e = element();
    e.RemoveAttribute("size");
    e.RemoveAttribute("release");
    test::LogCapture log(1);
    test::failureOf([&] { created(e); });
    EXPECT_EQ(log.text(), "No 'release' attribute for tag 'package'\n");
}

TEST(PackageElement, ErrorsOfTheValuesPassThrough)
{
    struct Case {
        const char* attribute;
        const char* value;
        const char* failure;
    };
    const Case cases[] = {
        // The kind is chosen before the arch is read.
        {"file", "httpd-2.2.15.tar.gz", "Unable to create package object from file httpd-2.2.15.tar.gz\n"},
        {"size", "4k", "The package size '4k' (line 0) is not a non-negative number of bytes within range\n"},
        {"buildtime", "yesterday",
         "The package build time 'yesterday' (line 0) is not a number within range\nInvalid number format.\n"},
    };
    Messages::setLocale("en_US");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        TiXmlElement e = element();
        e.SetAttribute(c.attribute, c.value);
        e.RemoveAttribute(std::string(c.attribute) == "file" ? "arch" : "nothing");
        EXPECT_EQ(test::failureOf([&] { created(e); }), c.failure);
    }
    TiXmlElement e = element();
    e.SetAttribute("md5", "xyz");
    EXPECT_NE(test::failureOf([&] { created(e); }).find("MD5 string size is not 32"), std::string::npos);
}

TEST(PackageElement, SizeIsA64BitCountOfBytesOrAFailureNamingTheLine)
{
    Messages::setLocale("en_US");
    struct Case {
        const char* size;
        std::int64_t bytes;  // -1: refused
    };
    const Case cases[] = {
        {"5368709120", 5368709120LL},  // above 32 bits
        {"9223372036854775807", 9223372036854775807LL},
        {"9223372036854775808", -1},
        {"-1", -1},
        {"+1", -1},
        {"12 ", -1},
        {"1e3", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        TiXmlDocument document;
        const std::string text = "<packages>\n\n<package name='a' file='a-1-1.x86_64.rpm' version='1' release='1' "
                                 "arch='x86_64' md5='' buildtime='1' size='" +
                                 std::string(c.size) + "'/></packages>";
        document.Parse(text.c_str());
        ASSERT_FALSE(document.Error());
        const TiXmlElement* e = document.RootElement()->FirstChildElement("package");
        if (c.bytes >= 0) {
            EXPECT_EQ(created(*e)->getSize(), c.bytes);
            continue;
        }
        error err;
        EXPECT_EQ(test::failureOf([&] { created(*e); }, &err),
                  "The package size '" + std::string(c.size) +
                      "' (line 3) is not a non-negative number of bytes within range\n");
        EXPECT_EQ(err.getClass(), error::e_repository);
        EXPECT_EQ(err.getSupport(), error::su_need);
    }
}

} // namespace
