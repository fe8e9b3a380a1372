#include <gtest/gtest.h>

#include <string>

#include "installers/apt_dry_run_line.h"

namespace {

// Lines as apt-get -s of Debian 12 prints them, and what must be read from them.
TEST(AptDryRunLineTest, ReadsTheActionLinesOfDebian12)
{
    struct Case {
        const char* line;
        bool matches;
        const char* verb;
        const char* name;
        const char* arch;
        const char* version;
    };
    const Case cases[] = {
        {"Inst libtext-charwidth-perl (0.04-11 Debian:12.15/oldstable [amd64])", true, "Inst",
         "libtext-charwidth-perl", "", "0.04-11"},
        {"Inst cowsay (3.03+dfsg2-8 Debian:12.15/oldstable [all])", true, "Inst", "cowsay", "", "3.03+dfsg2-8"},
        {"Conf cowsay (3.03+dfsg2-8 Debian:12.15/oldstable [all])", true, "Conf", "cowsay", "", "3.03+dfsg2-8"},
        // An upgrade shows the installed version in brackets first, sometimes a trailing [].
        {"Inst libc6-dev [2.36-9+deb12u14] (2.36-9+deb12u15 Debian-Security:12/oldstable-security [amd64]) []",
         true, "Inst", "libc6-dev", "", "2.36-9+deb12u15"},
        {"Inst libc6 [2.36-9+deb12u14] (2.36-9+deb12u15 Debian-Security:12/oldstable-security [amd64])", true,
         "Inst", "libc6", "", "2.36-9+deb12u15"},
        // Removals carry only the installed version, in brackets.
        {"Remv python3-pyftpdlib [1.5.7-3]", true, "Remv", "python3-pyftpdlib", "", "1.5.7-3"},
        {"Purg tinyproxy-bin [1.11.1-2.1+deb12u1]", true, "Purg", "tinyproxy-bin", "", "1.11.1-2.1+deb12u1"},
        // A package of a foreign architecture: the qualifier is not part of the name.
        {"Inst libc6:i386 (2.36-9+deb12u15 Debian-Security:12/oldstable-security [i386])", true, "Inst", "libc6",
         "i386", "2.36-9+deb12u15"},
        {"Conf libgcc-s1:i386 (12.2.0-14+deb12u1 Debian:12.15/oldstable [i386])", true, "Conf", "libgcc-s1", "i386",
         "12.2.0-14+deb12u1"},
        {"Purg libc6:i386 [2.36-9+deb12u15]", true, "Purg", "libc6", "i386", "2.36-9+deb12u15"},
        {"Inst tzdata [2024a-0+deb12u1] (1:2025b-0+deb12u2 Debian:12.15/oldstable [all])", true, "Inst", "tzdata", "",
         "1:2025b-0+deb12u2"},
        // The older form of a removal with the version in parentheses.
        {"Remv foo (1.0-1 Debian:6.0/stable [amd64])", true, "Remv", "foo", "", "1.0-1"},
        {"Remv foo", true, "Remv", "foo", "", ""},

        {"Inst LibFoo (1.0-1 Debian:12.15/oldstable [amd64])", false, "", "", "", ""},
        {"Inst libFoo (1.0-1 Debian:12.15/oldstable [amd64])", false, "", "", "", ""},
        {"Inst libfoo:I386 (1.0-1 Debian:12.15/oldstable [i386])", false, "", "", "", ""},
        {"Inst libfoo [1.0-1]", false, "", "", "", ""},
        {"Conf libfoo", false, "", "", "", ""},
        {"Inst libfoo (1.0_1 Debian [amd64])", false, "", "", "", ""},
        {"E: Unable to locate package nosuchpackage", false, "", "", "", ""},
        {"The following NEW packages will be installed:", false, "", "", "", ""},
        {"  cowsay libtext-charwidth-perl", false, "", "", "", ""},
        {"0 upgraded, 2 newly installed, 0 to remove and 156 not upgraded.", false, "", "", "", ""},
        {"Installed cowsay (3.03 x)", false, "", "", "", ""},
        {"", false, "", "", "", ""},
    };
    for (const Case& c : cases) {
        AptDryRunLine read;
        read.verb = "unchanged";
        EXPECT_EQ(c.matches, readAptDryRunLine(c.line, read)) << c.line;
        if (!c.matches) {
            EXPECT_EQ("unchanged", read.verb) << c.line;
            continue;
        }
        EXPECT_EQ(c.verb, read.verb) << c.line;
        EXPECT_EQ(c.name, read.name) << c.line;
        EXPECT_EQ(c.arch, read.arch) << c.line;
        EXPECT_EQ(c.version, read.version) << c.line;
    }
}

} // namespace
