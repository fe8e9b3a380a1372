#include "installers/ports_index_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "packages/package.h"
#include "progress/cancellation.h"
#include "resolver/repository.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// One INDEX line of 13 fields; the ones the reader ignores carry filler.
std::string indexLine(const std::string& nameVersion, const std::string& dir, const std::string& runDepends = "")
{
    return nameVersion + "|" + dir + "|/usr/local|A port|" + dir + "/pkg-descr|ports@example.org|www|" +
           "gmake-3.82|" + runDepends + "|http://example.org/|||\n";
}

std::string textOf(const Dependency* dependency)
{
    std::ostringstream out;
    dependency->print(out);
    return out.str();
}

std::vector<std::string> requiresOf(const Package* package)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; package->getRequire(i); ++i)
        texts.push_back(textOf(package->getRequire(i)));
    return texts;
}

std::vector<std::string> providesOf(const Package* package)
{
    std::vector<std::string> texts;
    for (unsigned i = 0; package->getProvide(i); ++i)
        texts.push_back(textOf(package->getProvide(i)));
    return texts;
}

// name-version and type of every listed package, in order.
std::vector<std::string> listing(const Repository& repository)
{
    std::vector<std::string> names;
    for (const Package* package : repository.getPackages())
        names.push_back(std::string(package->getName()) + "-" + package->getVersion().toString() + " " +
                        static_cast<char>(package->getType()));
    return names;
}

class PortsIndexReaderTest : public ::testing::Test {
protected:
    std::string read(const std::string& index, const std::string& portsdir = "/usr/ports")
    {
        return readInto(repository, index, portsdir);
    }
    std::string readInto(Repository& into, const std::string& index, const std::string& portsdir = "/usr/ports")
    {
        return test::failureOf([&] { readPortsIndex(into, dir.write("INDEX", index), portsdir); });
    }

    test::TempDir dir;
    test::LogCapture log{3};
    Repository repository;
};

using Strings = std::vector<std::string>;

// Lines the reader skips, each with its warning; the reading goes on to the
// good line after them.
TEST_F(PortsIndexReaderTest, SkippedLinesWarnAndTheReadingGoesOn)
{
    struct Case {
        const char* what;
        std::string line;
        std::string warning;
    };
    const Case cases[] = {
        {"empty line", "\n", "Warning: line 1 contains 1 fields, less than 13, skip it\n"},
        {"12 fields", "a-1|/usr/ports/a||||||||||\n", "Warning: line 1 contains 12 fields, less than 13, skip it\n"},
        {"outside the ports tree", indexLine("apache-2.2", "/home/ports/www/apache22"),
         "Warning: ports dir of apache-2.2 not in /usr/ports, skip\n"},
        {"no dash", indexLine("foo", "/usr/ports/misc/foo"), "Warning: line 1: name-ver field broken: foo, skip\n"},
        {"leading dash", indexLine("-foo", "/usr/ports/misc/foo"),
         "Warning: line 1: name-ver field broken: -foo, skip\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Repository fresh;
        log.clear();
        EXPECT_EQ(readInto(fresh, c.line + indexLine("zip-3.0", "/usr/ports/archivers/zip")), "no failure");
        EXPECT_EQ(listing(fresh), Strings{"zip-3.0 u"});
        EXPECT_NE(log.text().find(c.warning), std::string::npos) << log.text();
        EXPECT_EQ(log.text().find("line 2"), std::string::npos) << "the good line is line 2 and warns of nothing";
    }
}

TEST_F(PortsIndexReaderTest, NameVersionOriginTypeAndRequirements)
{
    const std::string index =
        indexLine("apache-2.2.22_6", "/usr/ports/www/apache22", "perl-5.14.2_2  expat-2.0.1_2 broken -lead") +
        // A 14th field is ignored.
        "dq-panel-11.0.9|/usr/ports/dravik/dq-panel|/usr/local|c|d|m|w|b|apache-2.2.22_6|u|||||extra\n";
    EXPECT_EQ(read(index), "no failure");

    EXPECT_EQ(listing(repository), (Strings{"apache-2.2.22_6 u", "dq-panel-11.0.9 b"}));
    const Package* apache = repository.findNewest("apache");
    EXPECT_EQ(requiresOf(apache), (Strings{"perl", "expat"}));
    EXPECT_EQ(providesOf(apache), Strings{"apache = 2.2.22_6"});
    EXPECT_EQ(apache->getSource(), nullptr);
    EXPECT_EQ(requiresOf(repository.findNewest("dq-panel")), Strings{"apache"});
    EXPECT_NE(log.text().find("Warning: name-ver field in run-depend of apache broken: broken, skip\n"),
              std::string::npos);
    EXPECT_NE(log.text().find("Warning: name-ver field in run-depend of apache broken: -lead, skip\n"),
              std::string::npos);

    // The self-provide lets the other port's requirement find apache.
    repository.resolveRequires();
    const Dependency* needsApache = repository.findNewest("dq-panel")->getRequire(0);
    ASSERT_NE(needsApache->getResolver(0), nullptr);
    EXPECT_EQ(needsApache->getResolver(0)->getOwner(), apache);
}

TEST_F(PortsIndexReaderTest, ALaterLineOfANameGivesTheNewestPackageItsRequirements)
{
    EXPECT_EQ(read(indexLine("foo-2.0", "/usr/ports/misc/foo", "old-1") +
                   indexLine("foo-1.0", "/usr/ports/misc/foo1", "new-1")),
              "no failure");

    EXPECT_EQ(listing(repository), (Strings{"foo-2.0 u", "foo-1.0 u"}));
    const Package* newest = repository.findNewest("foo");
    EXPECT_EQ(newest->getVersion().toString(), "2.0");
    EXPECT_EQ(requiresOf(newest), Strings{"new"});
    EXPECT_EQ(providesOf(newest), Strings{"foo = 2.0"});
    for (const Package* package : repository.getPackages()) {
        if (package != newest) {
            EXPECT_EQ(requiresOf(package), Strings{}) << "the older one is left alone";
        }
    }
}

TEST_F(PortsIndexReaderTest, AKnownNameGetsNoNewPackageButItsProvideAndRequirements)
{
    Package* installed = new Package("perl", "5.12.4");
    installed->setType('s');
    Package* older = new Package("perl", "5.10.1");
    older->setType('u');
    repository.addPackage(installed, nullptr);
    repository.addPackage(older, nullptr);

    EXPECT_EQ(read(indexLine("perl-5.14.2_2", "/usr/ports/lang/perl5.14", "gdbm-1.9")), "no failure");

    EXPECT_EQ(listing(repository), (Strings{"perl-5.12.4 s", "perl-5.10.1 u"}));
    EXPECT_EQ(providesOf(installed), Strings{"perl = 5.12.4"});
    EXPECT_EQ(requiresOf(installed), Strings{"gdbm"});
    EXPECT_EQ(requiresOf(older), Strings{});
}

TEST_F(PortsIndexReaderTest, AnEmptyVersionOfANewNameEndsTheReadingAndAddsNothing)
{
    EXPECT_EQ(read(indexLine("zip-3.0", "/usr/ports/archivers/zip") + indexLine("foo-", "/usr/ports/misc/foo") +
                   indexLine("unzip-6.0", "/usr/ports/archivers/unzip")),
              Messages::getMessage("err_empty_version") + "\n");
    EXPECT_EQ(listing(repository), Strings{});
}

TEST_F(PortsIndexReaderTest, PortsdirWithTrailingSlashAndAMissingIndex)
{
    EXPECT_EQ(read(indexLine("dq-core-1.0", "/usr/ports/dravik/dq-core"), "/usr/ports/"), "no failure");
    EXPECT_EQ(listing(repository), Strings{"dq-core-1.0 b"});

    log.clear();
    readPortsIndex(repository, dir.file("no-such-INDEX"), "/usr/ports");
    EXPECT_EQ(log.text(), "DEBUG: InstallPkg::getPackagesFromIndex(): entry\n"
                          "DEBUG: InstallPkg::getPackagesFromIndex: index not found\n");
    EXPECT_EQ(listing(repository), Strings{"dq-core-1.0 b"});
}

TEST_F(PortsIndexReaderTest, AnEmptyPortsdirIsAnInternalErrorOnceALineIsFull)
{
    EXPECT_EQ(read("short|line\n", ""), "no failure");
    error e;
    test::failureOf([&] { readPortsIndex(repository, dir.write("INDEX", indexLine("a-1", "/a")), ""); }, &e);
    EXPECT_EQ(e.getClass(), error::e_internal);
    EXPECT_EQ(listing(repository), Strings{});
}

TEST_F(PortsIndexReaderTest, AStopBetweenLinesRaisesTheCancellationAndAddsNothing)
{
    Package* known = new Package("perl", "5.12.4");
    repository.addPackage(known, nullptr);
    cancellation::reset();
    cancellation::requestStop(0);
    const std::string text =
        read(indexLine("perl-5.14", "/usr/ports/lang/perl", "gdbm-1.9") + indexLine("zip-3.0", "/usr/ports/z/zip"));
    cancellation::reset();

    EXPECT_EQ(text, Messages::getMessage("user_canceled") + "\n");
    EXPECT_EQ(listing(repository), Strings{"perl-5.12.4 n"});
    EXPECT_EQ(providesOf(known), Strings{});
}

} // namespace
