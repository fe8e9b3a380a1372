#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "common/messages.h"
#include "packages/deb_package.h"
#include "packages/deb_version.h"
#include "packages/dependency_file.h"
#include "packages/package.h"
#include "packages/pkg_package.h"
#include "packages/rpm_package.h"
#include "packages/script_package.h"
#include "packages/record_text.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

// The install time has no setter: only package files and records give one.
template <class Kind>
class Recorded : public Kind {
public:
    Recorded(const std::string& name, const std::string& version) : Kind(name, version) {}
    void setInstallTime(std::int64_t time) { this->installTime = time; }
};

TEST(PackageRecordWrite, WritesTheRecordOfTheExample)
{
    Recorded<RPMPackage> a("a", "1.0-2");
    a.setFileName("a-1.0-2.i386.rpm");
    a.setArch("i386");
    a.setInstallTime(100);
    a.setSize("2048");
    a.setBuildTime(static_cast<std::uint64_t>(50));
    a.addRequire("b >= 1.1");
    a.addProvide(new DependencyFile("/usr/bin/a", 0100755, "", &a));
    a.setType('s');
    EXPECT_EQ(test::dumped(a), "F:a-1.0-2.i386.rpm\n"
                         "N:a\n"
                         "V:1.0\n"
                         "L:2\n"
                         "A:i386\n"
                         "f:100\n"
                         "s:2048\n"
                         "B:50\n"
                         "M:00000000000000000000000000000000\n"
                         "R:b >= 1.1\n"
                         "P:/usr/bin/a\n"
                         "m:33261\n"
                         "5:\n"
                         "X:\n");
}

TEST(PackageRecordWrite, EpochDigestsListsAndGivenFileName)
{
    Recorded<RPMPackage> p("p", "3:2.0");
    p.setFileName("/srv/p-2.0.rpm");
    p.setArch("x86_64");
    p.setInstallTime(-1);
    p.setBuildTime(static_cast<std::uint64_t>(18446744073709551615u));
    p.setMD5("D41D8CD98F00B204E9800998ECF8427E");
    p.addProvide("p = 3:2.0");
    p.addProvide(new DependencyFile("/etc/p.conf", 0100644, "0123456789abcdef0123456789abcdef", &p));
    p.addProvide(new DependencyFile("/usr/lib/libp.so", 0120777, "libp.so.1", &p));
    p.addConflict("q < 2");
    p.addObsolete("old-p");
    p.setType('u');
    EXPECT_EQ(test::dumped(p, "p-2.0.x86_64.rpm"), "F:p-2.0.x86_64.rpm\n"
                                             "N:p\n"
                                             "E:3\n"
                                             "V:2.0\n"
                                             "L:\n"
                                             "A:x86_64\n"
                                             "f:-1\n"
                                             "s:0\n"
                                             "B:18446744073709551615\n"
                                             "M:d41d8cd98f00b204e9800998ecf8427e\n"
                                             "P:p = 3:2.0\n"
                                             "P:/etc/p.conf\n"
                                             "m:33188\n"
                                             "5:0123456789abcdef0123456789abcdef\n"
                                             "P:/usr/lib/libp.so\n"
                                             "m:41471\n"
                                             "5:libp.so.1\n"
                                             "C:q < 2\n"
                                             "O:old-p\n"
                                             "X:\n");
}

TEST(PackageRecordWrite, PackagesThatCannotBeWrittenAreLoggedAndSkipped)
{
    Messages::setLocale("en_US");  // its notes stay out of the captured log
    test::LogCapture log(0);
    Package untyped("untyped", "1.0");
    untyped.setFileName("untyped-1.0.rpm");
    EXPECT_EQ(test::dumped(untyped), "");
    EXPECT_EQ(log.text(), "skip dump package of no type\n");

    log.clear();
    Package nameless("", "1.0");
    nameless.setFileName("x.rpm");
    nameless.setType('s');
    EXPECT_EQ(test::dumped(nameless), "");
    EXPECT_EQ(log.text().find("Cant dump package if name or filename is empty(name="), 0u);

    log.clear();
    Package unnamedFile("unnamed-file", "1.0");
    unnamedFile.setType('d');
    EXPECT_EQ(test::dumped(unnamedFile, "given.rpm"), "");
    EXPECT_EQ(log.text().find("Cant dump package if name or filename is empty(name=unnamed-file filename="), 0u);
}

// What the writer makes, the reader reads back to a package that writes the
// same record again: every field and every dependency survives.
TEST(PackageRecordWrite, RecordsRoundTripForEveryKind)
{
    struct Case {
        const char* kind;
        std::unique_ptr<Package> package;
        const char* fileName;  // written in place of the package's own
    };
    Case cases[5];
    cases[0] = {"rpm", std::unique_ptr<Package>(Package::create("httpd", "2.2.15-39.el6", "httpd-2.2.15.rpm")),
                nullptr};
    cases[1] = {"deb", std::unique_ptr<Package>(Package::create("libc6", "1:2.13-38+deb7u1", "libc6_2.13.deb")),
                nullptr};
    cases[2] = {"sh", std::unique_ptr<Package>(Package::create("site", "1.0.4-7", "/srv/site_v1.0.4_build7.sh")),
                nullptr};
    // A port's file name is its place in the ports tree; records name a file.
    PkgPackage* port = new PkgPackage("foo", "2:1.2-1");
    port->setFileName("www/foo");
    cases[3] = {"rpm", std::unique_ptr<Package>(port), "foo-1.2_1.rpm"};
    Package* placeholder = new Package("virtual-mta", "0");
    placeholder->setFileName("virtual-mta-0.rpm");
    cases[4] = {"rpm", std::unique_ptr<Package>(placeholder), nullptr};

    const char types[] = {'s', 'u', 'b', 'u', 'd'};
    for (int i = 0; i < 5; ++i) {
        Case& c = cases[i];
        Package& p = *c.package;
        SCOPED_TRACE(p.getName());
        p.setType(types[i]);
        p.setArch(i == 1 ? "amd64" : "x86_64");
        p.setBuildTime(static_cast<std::uint64_t>(1300000000 + i));
        p.setSize(std::to_string(4096 * i));
        p.setMD5(i % 2 ? "" : "d41d8cd98f00b204e9800998ecf8427e");
        p.addRequire("libc.so.6()(64bit)");
        p.addRequire("/bin/sh");
        p.addRequire("config(" + std::string(p.getName()) + ") = 1.0-1");
        p.addProvide(std::string(p.getName()) + " = " + p.getVersion().toString());
        p.addProvide(new DependencyFile("/usr/share/doc/" + std::string(p.getName()), 040755, "", &p));
        p.addProvide(new DependencyFile("/usr/bin/x", 0100755, "0123456789abcdef0123456789abcdef", &p));
        p.addConflict("other < 1");
        p.addObsolete("old-" + std::string(p.getName()));

        const std::string record = test::dumped(p, c.fileName);
        std::unique_ptr<Package> copy = test::readBack(record);
        ASSERT_NE(copy, nullptr);
        copy->setType(p.getType());
        EXPECT_EQ(test::dumped(*copy, c.fileName), record);

        const std::string kind = c.kind;
        EXPECT_EQ(dynamic_cast<RPMPackage*>(copy.get()) != nullptr, kind == "rpm");
        EXPECT_EQ(dynamic_cast<DebPackage*>(copy.get()) != nullptr, kind == "deb");
        EXPECT_EQ(dynamic_cast<const DebVersion*>(&copy->getVersion()) != nullptr, kind == "deb");
        EXPECT_EQ(dynamic_cast<StdPackage*>(copy.get()) != nullptr, kind == "sh");
        EXPECT_EQ(copy->getVersion().toString(), p.getVersion().toString());
        EXPECT_EQ(copy->getArch(), p.getArch());
        EXPECT_EQ(copy->getMD5().toHex(), p.getMD5().toHex());
        EXPECT_NE(DependencyFile::cast(copy->getProvide(1)), nullptr);
    }
}

TEST(PackageRecordWrite, LongLinesRoundTripWhole)
{
    Package p("long", "1.0");
    p.setFileName("long-1.0.rpm");
    p.setArch("noarch");
    p.setType('s');
    const std::string capability = "perl(" + std::string(4994, 'x') + ")";
    ASSERT_EQ(capability.size(), 5000u);
    p.addRequire(capability);
    p.addProvide(new DependencyFile("/opt/" + std::string(3000, 'd') + "/f", 0100644, "", &p));

    const std::string record = test::dumped(p);
    EXPECT_NE(record.find("\nR:" + capability + "\n"), std::string::npos);
    std::unique_ptr<Package> copy = test::readBack(record);
    ASSERT_NE(copy, nullptr);
    std::ostringstream requirement;
    copy->getRequire(0)->print(requirement);
    EXPECT_EQ(requirement.str(), capability);
    EXPECT_EQ(copy->getRequire(1), nullptr);
    copy->setType('s');
    EXPECT_TRUE(test::dumped(*copy) == record) << "the record written again differs";
}

} // namespace
