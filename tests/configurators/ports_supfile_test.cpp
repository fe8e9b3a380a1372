#include <string>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include "configurators/ports_trees_fixture.h"

namespace {

class PortsSupfileTest : public test::PortsTreesTest {
protected:
    PortsSupfileTest()
    {
        putTemplate("/local/etc/supfile.templ",
                    "*default host=@@HOST@@\n*default base=@@PREFIX@@\n*default date=@@DATE@@ @@DATE@@\n");
        configurator->portsdir = root.file("usr/ports");
        configurator->system_ports_archive = "http://b.example/ports.tar.gz";
        trees.portsArchiveDate = "2011.03.01.00.00.00";
    }

    std::string supfile() { return root.read("usr/local/etc/supfile"); }
};

TEST_F(PortsSupfileTest, PlaceholdersAreFilledLiterally)
{
    struct Case {
        const char* what;
        std::string tarball;
        std::string host;
        std::string date;
    };
    const Case cases[] = {
        {"the catalogue's snapshot deployed", "http://b.example/ports.tar.gz", "cvsup.example.org",
         "2011.03.01.00.00.00"},
        {"no snapshot deployed", "", "cvsup.example.org", "."},
        {"another archive", "/srv/other.tar.gz", "cvsup.example.org", "."},
        {"hostile host", "", "a/b&c\\d 'q' $(touch pwned) `id`", "."},
    };
    boost::filesystem::create_directories(root.file("usr/local/etc"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        configurator->ports_tarball = c.tarball;
        configurator->cvsup_host = c.host;
        configurator->createSupfile();
        // Only the first placeholder of a line is replaced.
        EXPECT_EQ("*default host=" + c.host + "\n*default base=" + root.file("usr") + "\n*default date=" + c.date +
                      " @@DATE@@\n",
                  supfile());
    }
    EXPECT_FALSE(boost::filesystem::exists("pwned"));
    EXPECT_FALSE(boost::filesystem::exists(root.file("pwned")));
}

TEST_F(PortsSupfileTest, ReplacesALinkAndRefusesALineBreak)
{
    boost::filesystem::create_directories(root.file("usr/local/etc"));
    root.write("victim", "untouched\n");
    boost::filesystem::create_symlink(root.file("victim"), root.file("usr/local/etc/supfile"));
    configurator->cvsup_host = "cvsup.example.org";
    configurator->createSupfile();
    EXPECT_FALSE(boost::filesystem::is_symlink(root.file("usr/local/etc/supfile")));
    EXPECT_EQ("untouched\n", root.read("victim"));

    const std::string before = supfile();
    configurator->cvsup_host = "host/\ne\n1d";
    const std::string text = thrownText([&] { configurator->createSupfile(); });
    EXPECT_NE(std::string::npos, text.find("line break")) << text;
    EXPECT_EQ(before, supfile());
}

TEST_F(PortsSupfileTest, AFailingSedKeepsTheOldSupfile)
{
    put("usr/local/etc/supfile", "previous\n");
    // A template that is a directory: sed fails.
    boost::filesystem::remove(root.file("tmp/extract/archive/local/etc/supfile.templ"));
    boost::filesystem::create_directories(root.file("usr/local/etc/supfile.templ"));
    configurator->ports_common_installed = true;
    configurator->cvsup_host = "cvsup.example.org";
    const std::string text = thrownText([&] { configurator->createSupfile(); });
    EXPECT_NE(std::string::npos, text.find("Failed to create the cvsup configuration file")) << text;
    EXPECT_EQ("previous\n", supfile());
    // No temporary is left beside it.
    int entries = 0;
    for (boost::filesystem::directory_iterator it(root.file("usr/local/etc")), end; it != end; ++it)
        ++entries;
    EXPECT_EQ(2, entries);
}

TEST_F(PortsSupfileTest, CvsupRunsOverTheSupfile)
{
    takeCalls();
    configurator->runCvsup();
    EXPECT_EQ("cvsup {" + boost::filesystem::current_path().string() + "} [" + root.file("usr/local/etc/supfile") +
                  "]\n",
              takeCalls());

    tools.write("cvsup.status", "3\n");
    const std::string text = thrownText([&] { configurator->runCvsup(); });
    EXPECT_NE(std::string::npos, text.find("Unable to update the system ports using the cvsup utility")) << text;
}

} // namespace
