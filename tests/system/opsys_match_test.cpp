#include <gtest/gtest.h>

#include <sstream>

#include "common/log.h"
#include "support/log_capture.h"
#include "system/opsys.h"

namespace {

struct MatchCase {
    const char* what;
    Opsys wanted; // the description whose matches() is asked
    Opsys system;
    bool wildcard;
    bool fits;
};

Opsys onLinux(const char* vendor, const char* version, const char* arch, const char* environment = "")
{
    return Opsys("Linux", vendor, version, arch, environment);
}

TEST(OpsysMatch, DescriptionAgainstSystem)
{
    const Opsys empty("", "", "", "", "");
    const MatchCase cases[] = {
        {"identical", onLinux("CentOS", "5.8", "x86_64"), onLinux("CentOS", "5.8", "x86_64"), false, true},
        {"other vendor", onLinux("RedHat", "5.8", "x86_64"), onLinux("CentOS", "5.8", "x86_64"), false, false},
        {"other name", Opsys("FreeBSD", "CentOS", "5.8", "x86_64", ""), onLinux("CentOS", "5.8", "x86_64"), false,
         false},
        {"Debian version is a prefix", onLinux("Debian", "6", "x86_64"), onLinux("Debian", "6.0.5", "x86_64"), false,
         true},
        {"Debian prefix either way round", onLinux("Debian", "6.0.5", "x86_64"), onLinux("Debian", "6", "x86_64"),
         false, true},
        {"Debian prefix without a dot", onLinux("Debian", "6", "x86_64"), onLinux("Debian", "60", "x86_64"), false,
         true},
        {"Debian different", onLinux("Debian", "5", "x86_64"), onLinux("Debian", "6.0", "x86_64"), false, false},
        {"Ubuntu needs equal versions", onLinux("Ubuntu", "12", "x86_64"), onLinux("Ubuntu", "12.04", "x86_64"), false,
         false},
        {"CentOS major version", onLinux("CentOS", "5", "x86_64"), onLinux("CentOS", "5.8", "x86_64"), false, true},
        {"CentOS minor versions differ", onLinux("CentOS", "5.2", "x86_64"), onLinux("CentOS", "5.8", "x86_64"), false,
         true},
        {"CentOS major versions differ", onLinux("CentOS", "5", "x86_64"), onLinux("CentOS", "6.3", "x86_64"), false,
         false},
        {"RedHat enterprise prefix", onLinux("RedHat", "el5", "i686"), onLinux("RedHat", "el5.8", "i686"), false, true},
        {"CloudLinux major version", onLinux("CloudLinux", "6", "x86_64"), onLinux("CloudLinux", "6.3", "x86_64"),
         false, true},
        {"FreeBSD major version", Opsys("FreeBSD", "FreeBSD", "8", "amd64", ""),
         Opsys("FreeBSD", "FreeBSD", "8.2", "amd64", ""), false, true},
        {"Microsoft before the dash", Opsys("Windows", "Microsoft", "2008-r2", "x86_64", ""),
         Opsys("Windows", "Microsoft", "2008-sp1", "x86_64", ""), false, true},
        {"SuSE needs equal versions", onLinux("SuSE", "es11", "x86_64"), onLinux("SuSE", "es11.2", "x86_64"), false,
         false},
        {"empty fits all with wildcard", empty, onLinux("CentOS", "5.8", "x86_64"), true, true},
        {"empty system side with wildcard", onLinux("CentOS", "5.8", "x86_64"), empty, true, true},
        {"empty fits nothing without wildcard", empty, onLinux("CentOS", "5.8", "x86_64"), false, false},
        {"empty fits empty without wildcard", empty, Opsys("", "", "", "", "qv"), false, true},
        {"wildcard does not widen set fields", onLinux("Ubuntu", "10.04", ""), onLinux("Ubuntu", "12.04", "i686"), true,
         false},
        {"i386 fits i686", onLinux("CentOS", "5", "i386"), onLinux("CentOS", "5.8", "i686"), false, true},
        {"i386 fits i586", onLinux("CentOS", "5", "i386"), onLinux("CentOS", "5.8", "i586"), false, true},
        {"i486 fits i686", onLinux("CentOS", "5", "i486"), onLinux("CentOS", "5.8", "i686"), false, true},
        {"i686 does not fit i386", onLinux("CentOS", "5", "i686"), onLinux("CentOS", "5.8", "i386"), false, false},
        {"i586 does not fit i486", onLinux("CentOS", "5", "i586"), onLinux("CentOS", "5.8", "i486"), false, false},
        {"i386 does not fit x86_64", onLinux("CentOS", "5", "i386"), onLinux("CentOS", "5.8", "x86_64"), false, false},
        {"environment takes no part", onLinux("Ubuntu", "12.04", "x86_64", "qv"), onLinux("Ubuntu", "12.04", "x86_64"),
         false, true},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.fits, c.wanted.matches(c.system, c.wildcard));
    }
}

TEST(OpsysMatch, VersionAndArchRulesStandAlone)
{
    const Opsys debian = onLinux("Debian", "", "i386");
    EXPECT_TRUE(debian.versionMatches("6.0.5", false));
    EXPECT_TRUE(debian.archMatches("i686", false));
    EXPECT_FALSE(debian.archMatches("", false));
    EXPECT_TRUE(debian.archMatches("", true));

    const Opsys other = onLinux("Gentoo", "2", "x86_64");
    EXPECT_FALSE(other.versionMatches("2.1", false));
    EXPECT_TRUE(other.versionMatches("2", false));
}

TEST(OpsysPrint, PrintedForm)
{
    std::ostringstream plain;
    plain << onLinux("CentOS", "5.8", "i686");
    EXPECT_EQ("'CentOS' 'Linux' '5.8' 'i686'", plain.str());

    std::ostringstream underContainer;
    underContainer << onLinux("Ubuntu", "12.04", "x86_64", "qv").rep();
    EXPECT_EQ("'Ubuntu' 'Linux' '12.04' 'x86_64' under qv", underContainer.str());

    test::LogCapture log(2);
    LogRecord(2) << "running on " << Opsys("", "", "", "", "") << std::endl;
    EXPECT_EQ("running on '' '' '' ''\n", log.text());
}

} // namespace
