#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/error.h"
#include "common/shell_quote.h"
#include "configurators/ports_fixture.h"
#include "support/temp_dir.h"
#include "system/popen_reader.h"

namespace {

class PortsTreeTest : public test::PortsTest {};

TEST_F(PortsTreeTest, TreeNeedsAMakefileThatIsNoDirectory)
{
    auto configurator = makeConfigurator();
    boost::filesystem::create_directories(configurator->portsdir);
    EXPECT_FALSE(configurator->hasPortsTree());
    boost::filesystem::create_directories(configurator->portsdir + "/Makefile");
    EXPECT_FALSE(configurator->hasPortsTree());
    boost::filesystem::remove(configurator->portsdir + "/Makefile");
    root.write("usr/ports/Makefile", "all:\n");
    EXPECT_TRUE(configurator->hasPortsTree());
}

TEST_F(PortsTreeTest, SnapshotDateIsTheLastDateLine)
{
    auto configurator = makeConfigurator();
    EXPECT_EQ("", configurator->getPortsDate()); // no tree at all
    boost::filesystem::create_directories(configurator->portsdir);

    const struct {
        const char* updating;
        const char* date;
    } cases[] = {
        {"", ""},
        {"20110101:\n  AFFECTS: users of x\n", ""},
        {"QM_EXTRACTED_PORTS_DATE: 2011-01-01\nnews\nQM_EXTRACTED_PORTS_DATE: 2011-06-30 12:00\n",
         "2011-06-30 12:00"},
        // The mark must start the line and be followed by ": " and a text.
        {" QM_EXTRACTED_PORTS_DATE: early\nQM_EXTRACTED_PORTS_DATE:late\nQM_EXTRACTED_PORTS_DATE: \n", ""},
        {"QM_EXTRACTED_PORTS_DATE: 2011-01-01", "2011-01-01"},
    };
    for (const auto& c : cases) {
        root.write("usr/ports/UPDATING", c.updating);
        EXPECT_EQ(c.date, configurator->getPortsDate()) << c.updating;
    }
}

TEST(PortsMasterSitesTest, EverySitePointsIntoTheDistfileSubdirectory)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"/mnt/distfiles//  /srv/d/${DIST_SUBDIR}/", "/mnt/distfiles/${DIST_SUBDIR}/ /srv/d/${DIST_SUBDIR}/"},
        {"///", "/${DIST_SUBDIR}/"},
        {"", ""},
        {"ftp://a.example/pub/ \t http://b.example", "ftp://a.example/pub/${DIST_SUBDIR}/ http://b.example/${DIST_SUBDIR}/"},
        {"'/srv/with blank/'", "/srv/with blank/${DIST_SUBDIR}/"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        BSDPortsConfigurator::normaliseMasterSites(text);
        EXPECT_EQ(c.out, text) << c.in;
    }

    std::string malformed = "'/srv/a'b";
    EXPECT_THROW(BSDPortsConfigurator::normaliseMasterSites(malformed), error);
}

// The escaped text as the replacement of a real sed, the expression quoted as
// one word: what comes out must be the text itself, and nothing else may run.
TEST(PortsSedEscapeTest, HostileTextsComeOutOfSedLiterally)
{
    test::TempDir dir;
    const std::string marker = dir.file("ran");
    const std::string input = dir.write("supfile", "*default host=CHANGE_THIS.example\n");

    std::string plain = "a/b&c\\d";
    BSDPortsConfigurator::escapeForSed(plain);
    EXPECT_EQ("a\\/b\\&c\\\\d", plain);

    const std::string texts[] = {
        "cvsup.example.org",
        "a/b&c\\d",
        "x'y\"z",
        "$(touch " + marker + ")",
        "`touch " + marker + "`",
        "h/;e touch " + marker + ";s/x/",
        "h\ne touch " + marker,
        "h&&&\\1\\n",
        "with  blanks\tand tab",
    };
    for (const std::string& text : texts) {
        std::string escaped = text;
        BSDPortsConfigurator::escapeForSed(escaped);
        const std::string expression = "s/CHANGE_THIS.example/" + escaped + "/";
        std::string output;
        for (const std::string& line : getCommandOutput("sed -e " + quoteShell(expression) + " " + input, ""))
            output += line + "\n";
        EXPECT_EQ("*default host=" + text + "\n", output) << text;
        EXPECT_FALSE(boost::filesystem::exists(marker)) << text;
    }
}

} // namespace
