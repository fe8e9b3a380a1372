#include <cstdlib>
#include <string>
#include <vector>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "common/options.h"
#include "configurators/ports_trees_fixture.h"
#include "support/required_programs.h"
#include "support/temp_dir.h"

namespace {

const char* const marker = "ORVANE_QUILLMATE_INSERT_POINT_FOR_PKG_SITES_ARRAY";

// One double-quoted word of the FREEBSD_PKG_SITES setting.
std::string quoteForShellWords(const std::string& text)
{
    std::string word = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            word += '\\';
        word += c;
    }
    return word + "\"";
}

class PortsPkgtoolsConfTest : public test::PortsTreesTest {
protected:
    PortsPkgtoolsConfTest() : savedSites(Options::instance().freebsdPkgSites) { ::unsetenv("PKGTOOLS_CONF"); }
    ~PortsPkgtoolsConfTest() override { Options::instance().freebsdPkgSites = savedSites; }

    // What the system's pkgtools configuration lists, as ruby prints it.
    void systemSites(const std::string& lines) { tools.write("ruby.out", lines); }
    std::string written() { return root.read("usr/local/etc/pkgtools.conf.dravik"); }
    std::string locationLines()
    {
        return "    sprintf('" + trees.getBuildUrls().front() + "/packages/', OS_PLATFORM),\n" + "    sprintf('" +
               trees.getUpdatesUrls().front() + "/packages/', OS_PLATFORM),\n";
    }

    std::string savedSites;
};

TEST_F(PortsPkgtoolsConfTest, TheMarkerLineBecomesTheSitesArray)
{
    struct Case {
        const char* what;
        bool current;
        const char* configured;
        std::string sites; // the array's lines after the product's locations
    };
    const Case cases[] = {
        {"system sites, then configured ones, quotes grouping", false, "ftp://a/p/ 'http://b/with blank/'",
         "    'ftp://sys/packages/',\n    'ftp://a/p/',\n    'http://b/with blank/',\n"},
        {"snapshot in place: no system sites", true, "ftp://a/p/", "    'ftp://a/p/',\n"},
        {"nothing configured", false, "", "    'ftp://sys/packages/',\n"},
    };
    putTemplate("/local/etc/pkgtools.conf.templ", std::string("# head\n  x = 1; ") + marker + " # around\n# tail");
    systemSites("ftp://sys/packages/\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        takeCalls();
        configurator->system_ports_current = c.current;
        Options::instance().freebsdPkgSites = c.configured;

        configurator->preparePkgtoolsConf();

        EXPECT_EQ("# head\n  PKG_SITES = [\n" + locationLines() + c.sites + "  ]\n# tail\n", written());
        EXPECT_STREQ(root.file("usr/local/etc/pkgtools.conf.dravik").c_str(), std::getenv("PKGTOOLS_CONF"));
        EXPECT_EQ(!c.current, takeCalls().find("ruby {") != std::string::npos);
    }
}

TEST_F(PortsPkgtoolsConfTest, RubyReadsHostileSitesBackUnchanged)
{
    BRIM_REQUIRE_PROGRAMS("ruby");
    const std::vector<std::string> hostile = {"it's", "back\\slash\\", "$(touch pwned)", "#{raise 'x'}",
                                              "100%s off"};
    std::string configured;
    for (const std::string& site : hostile)
        configured += quoteForShellWords(site) + " ";
    Options::instance().freebsdPkgSites = configured;
    configurator->system_ports_current = true;
    putTemplate("/local/etc/pkgtools.conf.templ",
                std::string("OS_PLATFORM = 'amd64'\n") + marker + "\nPKG_SITES.each { |s| puts s }\n");

    // A '%' of a location is no format directive for Ruby's sprintf.
    trees.addBuildSources(FileFetcher("http://c.example/100%/products.inf3", downloads.path()),
                          test::loadedBuild("p2/build.inf3"));

    configurator->preparePkgtoolsConf();

    test::TempDir out;
    const std::string command = "/usr/bin/ruby " + root.file("usr/local/etc/pkgtools.conf.dravik") + " > " +
                                out.file("sites") + " 2>&1";
    ASSERT_EQ(0, std::system(command.c_str())) << out.read("sites");
    std::string expected;
    for (const std::string& location : trees.getBuildUrls())
        expected += location + "/packages/\n";
    expected += trees.getUpdatesUrls().front() + "/packages/\n";
    for (const std::string& site : hostile)
        expected += site + "\n";
    EXPECT_EQ(expected, out.read("sites"));
    EXPECT_FALSE(boost::filesystem::exists("pwned"));
}

// The file stays after the run: a source's login is not in it.
TEST_F(PortsPkgtoolsConfTest, TheKeptFileNamesTheSitesWithoutTheirLogin)
{
    configurator->system_ports_current = true;
    putTemplate("/local/etc/pkgtools.conf.templ", std::string(marker) + "\n");
    trees.addBuildSources(FileFetcher("http://gu:p%40ss@c.example/y/products.inf3", downloads.path()),
                          test::loadedBuild("p2/build.inf3"));

    configurator->preparePkgtoolsConf();

    const std::string text = written();
    EXPECT_NE(std::string::npos, text.find("    sprintf('http://c.example/y/")) << text;
    EXPECT_EQ(std::string::npos, text.find("p%40ss")) << text;
    EXPECT_EQ(std::string::npos, text.find("gu")) << text;
}

TEST_F(PortsPkgtoolsConfTest, FailuresKeepThePreviousFile)
{
    struct Case {
        const char* what;
        std::string templ;
        const char* release; // what "uname -r" says; nullptr: the machine's own
        const char* configured; // FREEBSD_PKG_SITES
        const char* expected;
    };
    const std::string twice = std::string(marker) + "\n" + marker + "\n";
    const Case cases[] = {
        {"two markers", twice, nullptr, "", "contains multiple substitutions"},
        {"no marker", "# nothing\n", nullptr, "", "contains no substitutions"},
        {"release without digits", std::string(marker) + "\n", "-RELEASE", "", "system release number"},
        {"a line break in a site", std::string(marker) + "\n", nullptr, "'ftp://a/\nrm -rf /'", "line break"},
    };
    put("usr/local/etc/pkgtools.conf.dravik", "previous\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        putTemplate("/local/etc/pkgtools.conf.templ", c.templ);
        boost::system::error_code ec;
        boost::filesystem::remove(tools.file("uname-r.out"), ec);
        if (c.release)
            tools.write("uname-r.out", std::string(c.release) + "\n");
        Options::instance().freebsdPkgSites = c.configured;

        const std::string text = test::PortsTreesTest::thrownText([&] { configurator->preparePkgtoolsConf(); });
        EXPECT_NE(std::string::npos, text.find(c.expected)) << text;
        EXPECT_EQ("previous\n", written());
        EXPECT_EQ(nullptr, std::getenv("PKGTOOLS_CONF"));
    }
}

TEST_F(PortsPkgtoolsConfTest, AReleaseWithASuffixPasses)
{
    tools.write("uname-r.out", "7.2-RELEASE\n");
    putTemplate("/local/etc/pkgtools.conf.templ", std::string(marker) + "\n");
    configurator->system_ports_current = true;
    Options::instance().freebsdPkgSites = "";
    configurator->preparePkgtoolsConf();
    EXPECT_EQ("  PKG_SITES = [\n" + locationLines() + "  ]\n", written());
}

} // namespace
