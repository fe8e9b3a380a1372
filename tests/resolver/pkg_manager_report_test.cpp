#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/log.h"
#include "common/messages.h"
#include "resolver/dependency_text.h"
#include "resolver/fixture_source.h"
#include "resolver/pkg_manager.h"
#include "support/log_capture.h"

using test::FixtureSource;
using test::makePackage;

// Reaches the black list and the problem list, which only the resolver fills.
class PkgManagerReportTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    static void black(PkgManager& manager, Package* package, const reason_ptr& reason)
    {
        manager.blackList[package] = reason;
    }
    static std::vector<std::string>& problemsOf(PkgManager& manager) { return manager.problems; }

    static std::string text(const Package* package)
    {
        std::ostringstream out;
        out << *package;
        return out.str();
    }
};

namespace {

// "a-1.x86_64: No suitable ..." as the catalogue gives it, for one requirement.
std::string unresolvedEntry(const std::string& package, const std::string& requirement)
{
    return package + ": No suitable solutions were found\nfor the \"" + requirement + "\" dependency.\n";
}

} // namespace

TEST_F(PkgManagerReportTest, RequirementWithoutResolverGivesTwoEntries)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* panel = source.add(makePackage("panel", "1"));
    panel->addRequire("libfoo >= 2");
    cpkgs_t necessary{panel};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    black(manager, panel, std::make_shared<ReasonUnresolved>(panel->getRequire(0)));

    std::set<Package*> visited;
    test::LogCapture log(1);
    manager.explainProblem(panel, visited);

    EXPECT_EQ(manager.getProblems(),
              (std::vector<std::string>{unresolvedEntry("panel-1.x86_64", "libfoo >= 2"),
                                        "The dependency for \"libfoo >= 2\" required\n by the \"panel-1.x86_64\" "
                                        "package could not be resolved.\n"}));
    EXPECT_EQ(visited, std::set<Package*>{panel});
    EXPECT_NE(log.text().find("Searching problems for the \"panel\" package."), std::string::npos);
}

TEST_F(PkgManagerReportTest, ChainStopsAtVisitedPackagesAndSkipsUnlistedResolvers)
{
    // web needs php, php needs web back (a cycle); php-alt also resolves web's
    // requirement but was never black-listed.
    Repository repository;
    FixtureSource source(&repository);
    Package* web = source.add(makePackage("web", "1"));
    Package* php = source.add(makePackage("php", "7"));
    Package* alt = source.add(makePackage("php-alt", "7"));
    web->addProvide("webserver");
    php->addProvide("php-engine");
    alt->addProvide("php-engine");
    web->addRequire("php-engine");
    php->addRequire("webserver");
    web->getRequire(0)->addResolver(php->getProvide(0));
    web->getRequire(0)->addResolver(alt->getProvide(0));
    php->getRequire(0)->addResolver(web->getProvide(0));
    cpkgs_t necessary{web};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    black(manager, web, std::make_shared<ReasonUnresolved>(web->getRequire(0)));
    black(manager, php, std::make_shared<ReasonUnresolved>(php->getRequire(0)));

    std::set<Package*> visited;
    test::LogCapture log(1);
    manager.explainProblem(web, visited);

    EXPECT_EQ(manager.getProblems(), (std::vector<std::string>{unresolvedEntry("web-1.x86_64", "php-engine"),
                                                               unresolvedEntry("php-7.x86_64", "webserver")}));
    EXPECT_EQ(visited, (std::set<Package*>{web, php}));
    const std::string logged = log.text();
    EXPECT_NE(logged.find("    The \"php-alt-7.x86_64\" package resolves \"php-engine\"."), std::string::npos);
    EXPECT_NE(logged.find("There is no explanation for the \"php-alt\" package."), std::string::npos);
    EXPECT_NE(logged.find("    The \"web-1.x86_64\" package resolves \"webserver\"."), std::string::npos);
}

TEST_F(PkgManagerReportTest, PackageWithoutBlackListEntryAddsNothing)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* lone = source.add(makePackage("lone", "1"));
    cpkgs_t necessary{lone};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    std::set<Package*> visited;
    test::LogCapture log(1);
    manager.explainProblem(lone, visited);
    EXPECT_TRUE(manager.getProblems().empty());
    EXPECT_TRUE(visited.empty());
    EXPECT_NE(log.text().find("There is no explanation for the \"lone\" package."), std::string::npos);
}

TEST_F(PkgManagerReportTest, ClashEntries)
{
    struct Case {
        const char* name;
        // Makes the two packages of the clash (and any others) in the repository.
        std::function<std::pair<Package*, Package*>(FixtureSource&, cpkgs_t&)> make;
        // The expected entry, given the printed packages.
        std::function<std::string(const std::string&, const std::string&)> entry;
    };
    const auto clashLine = [](const std::string& a, const std::string& b) {
        return "Packages \"" + a + "\" and \"" + b + "\" cannot be installed at the same time\n";
    };
    const std::vector<Case> cases = {
        {"older version first is a downgrade",
         [](FixtureSource& source, cpkgs_t&) {
             return std::make_pair(source.add(makePackage("mta", "1.2")), source.add(makePackage("mta", "1.10")));
         },
         [](const std::string&, const std::string&) {
             return std::string("Unable to downgrade 'mta' package to version 1.2:\n  version 1.10 is currently "
                                "installed.\n");
         }},
        {"newer version first is a clash",
         [](FixtureSource& source, cpkgs_t&) {
             return std::make_pair(source.add(makePackage("mta", "1.10")), source.add(makePackage("mta", "1.2")));
         },
         [&](const std::string& a, const std::string& b) { return clashLine(a, b) + ".\n"; }},
        {"shared file, after a shared directory, wins over a declared conflict",
         [](FixtureSource& source, cpkgs_t&) {
             Package* a = makePackage("postfix", "3");
             Package* b = makePackage("exim", "4");
             test::addFile(a, "/etc/mail", "", 040755);
             test::addFile(b, "/etc/mail", "", 040755);
             test::addFile(a, "/usr/sbin/only-postfix", "");
             test::addFile(a, "/usr/sbin/sendmail", "");
             test::addFile(b, "/usr/sbin/sendmail", "");
             a->addProvide("smtpd");
             b->addConflict("smtpd");
             return std::make_pair(source.add(a), source.add(b));
         },
         [&](const std::string& a, const std::string& b) {
             return clashLine(a, b) + "because of the conflict with the file \"/usr/sbin/sendmail\"\n";
         }},
        {"neither file nor declared conflict",
         [](FixtureSource& source, cpkgs_t&) {
             Package* a = makePackage("postfix", "3");
             Package* b = makePackage("exim", "4");
             test::addFile(a, "/etc/mail", "", 040755);
             test::addFile(b, "/etc/mail", "", 040755);
             a->addConflict("exim");  // only the self-provide would match it
             return std::make_pair(source.add(a), source.add(b));
         },
         [&](const std::string& a, const std::string& b) { return clashLine(a, b) + ".\n"; }},
        {"declared conflict of the second, with the selection reasons of both",
         [](FixtureSource& source, cpkgs_t& necessary) {
             Package* a = makePackage("postfix", "3");
             Package* b = makePackage("exim", "4");
             a->addProvide("smtpd");
             a->addProvide("mta");
             b->addProvide("mta");
             b->addProvide("exim-filters");
             b->addConflict("smtpd");
             Package* webmail = makePackage("webmail", "1");
             webmail->addRequire("mta");  // both satisfy it: no reason
             webmail->addRequire("smtpd");
             Package* relay = makePackage("relay", "2");
             relay->addRequire("exim-filters");
             Package* stray = makePackage("stray", "1");  // not necessary
             stray->addRequire("smtpd");
             source.add(a);
             source.add(b);
             necessary = {source.add(webmail), source.add(relay)};
             source.add(stray);
             return std::make_pair(a, b);
         },
         [&](const std::string& a, const std::string& b) {
             return clashLine(a, b) + "because \"" + b + "\" conflicts with \"smtpd\".\n" + "The package \"" + a +
                    "\" was chosen because of the following dependencies:\n" +
                    "    \"smtpd\" from \"webmail-1.x86_64\"\n" + "The package \"" + b +
                    "\" was chosen because of the following dependencies:\n" +
                    "    \"exim-filters\" from \"relay-2.x86_64\"\n";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Repository repository;
        FixtureSource source(&repository);
        cpkgs_t necessary;
        const std::pair<Package*, Package*> pair = c.make(source, necessary);
        PkgManager manager(&repository, &necessary, PkgManager::Settings());
        black(manager, pair.first, std::make_shared<ReasonClash>(pair.first, pair.second));
        std::set<Package*> visited;
        test::LogCapture log(1);
        manager.explainProblem(pair.first, visited);
        const std::string expected = c.entry(text(pair.first), text(pair.second));
        EXPECT_EQ(manager.getProblems(), std::vector<std::string>{expected});
        EXPECT_NE(log.text().find(expected), std::string::npos);
    }
}

TEST_F(PkgManagerReportTest, ReportShowsThreeEntriesAtMost)
{
    const std::string head = "\n\nThe following could cause the installation failure:\n";
    const std::string tail = "There were also other problems encountered. For details,\nrefer to the log file: " +
                             Log::getFileName() + ".\n\n";
    struct Case {
        std::vector<std::string> problems;
        std::string report;
    };
    const std::vector<Case> cases = {
        {{}, head},
        {{"one\n"}, head + "one\n\n"},
        {{"one", "two", "three"}, head + "1) one\n2) two\n3) three\n" + tail},
        {{"one", "two", "three", "four", "five"}, head + "1) one\n2) two\n3) three\n" + tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problems.size());
        Repository repository;
        cpkgs_t necessary;
        PkgManager manager(&repository, &necessary, PkgManager::Settings());
        problemsOf(manager) = c.problems;
        test::LogCapture log(1);
        EXPECT_EQ(manager.reportProblems(), c.report);
        EXPECT_EQ(manager.getProblems(), c.problems) << "the list is left alone";
        // The log keeps every entry, numbered when there are several.
        const std::string logged = log.text();
        for (std::size_t n = 1; n <= c.problems.size(); ++n) {
            EXPECT_NE(logged.find(c.problems[n - 1]), std::string::npos);
            EXPECT_EQ(logged.find(std::to_string(n) + ")") != std::string::npos, c.problems.size() > 1);
        }
    }
}

TEST_F(PkgManagerReportTest, StatisticsCountWhatChanges)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* installedPanel = source.add(makePackage("panel", "17", "x86_64", 's'));
    installedPanel->setSize(1000000);
    Package* installedLib = source.add(makePackage("libssl", "1", "x86_64", 's'));
    installedLib->setSize(7);

    Package* panel = source.add(makePackage("panel", "18", "x86_64", 'b'));
    panel->setSize(3000);
    Package* addon = source.add(makePackage("panel-addon", "18", "x86_64", 'b'));
    addon->setSize(500);
    Package* lib = source.add(makePackage("libssl", "3", "x86_64", 'u'));
    lib->setSize(200);
    Package* tool = source.add(makePackage("tool", "1", "x86_64", 'u'));
    tool->setSize(40);
    Package* third = source.add(makePackage("third", "1", "x86_64", 't'));
    third->setSize(9);
    Package* remover = source.add(makePackage("dummy_obsoleter_old", "0.0", "noarch", 'd'));
    remover->addObsolete("old");
    Package* master = source.add(makePackage("dummy_master", "0.0", "noarch", 'd'));
    master->addRequire("panel");

    cpkgs_t necessary{installedPanel, installedLib, panel, addon, lib, tool, third, remover, master};
    PkgManager manager(&repository, &necessary, PkgManager::Settings());
    PkgManager::Statistics statistics;
    statistics.vendor = {5, 5, 5, 5};  // stale values are overwritten
    statistics.product = {5, 5, 5, 5};
    manager.getStatistics(statistics);

    const auto fields = [](const PkgManager::Counts& c) {
        return std::vector<std::int64_t>{c.installCount, c.upgradeCount, c.removeCount, c.size};
    };
    EXPECT_EQ(fields(statistics.product), (std::vector<std::int64_t>{1, 1, 0, 3500}));
    EXPECT_EQ(fields(statistics.vendor), (std::vector<std::int64_t>{1, 1, 1, 240}));
    EXPECT_EQ(fields(statistics.total), (std::vector<std::int64_t>{2, 2, 1, 3740}));
}
