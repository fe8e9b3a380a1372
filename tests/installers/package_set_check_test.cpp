#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "installers/installer.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "support/log_capture.h"

namespace {

using test::FixtureSource;
using test::makePackage;

class ListOnly : public Installer {
public:
    explicit ListOnly(Repository* repository) : Installer(repository, nullptr, nullptr, nullptr) {}
    cpkgs_t& resolveAll() override { return installList; }
};

std::string printed(const Package& package)
{
    std::ostringstream out;
    out << package;
    return out.str();
}

// One package of an install list: "name version type", with an optional
// obsolete entry (a remover names what it takes away).
struct Item {
    const char* name;
    const char* version;
    Package::type_t type;
    const char* obsoletes;
};

// The system has web 2.0, webmail 1.0 and db 3.0 installed.
class PackageSetCheckTest : public ::testing::Test {
protected:
    PackageSetCheckTest() : source(&repository), log(1)
    {
        web = source.add(makePackage("web", "2.0", "x86_64", 's'));
        webmail = source.add(makePackage("webmail", "1.0", "x86_64", 's'));
        source.add(makePackage("db", "3.0", "x86_64", 's'));
    }

    // The list's packages stay outside the repository, owned here.
    cpkgs_t makeList(const std::vector<Item>& items)
    {
        cpkgs_t list;
        for (const Item& item : items) {
            owned.emplace_back(makePackage(item.name, item.version, "x86_64", item.type));
            if (*item.obsoletes)
                owned.back()->addObsolete(item.obsoletes);
            list.push_back(owned.back().get());
        }
        return list;
    }

    Repository repository;
    FixtureSource source;
    test::LogCapture log;
    Package* web;
    Package* webmail;
    std::vector<std::unique_ptr<Package>> owned;
};

TEST_F(PackageSetCheckTest, RefusesHeldRemovalsHeldReplacementsAndDowngrades)
{
    struct Case {
        const char* what;
        std::vector<std::string> holds;
        std::vector<Item> list;
        // Empty when the list passes.
        const char* messageId;
        std::string argument;
        int support;
        const char* logged;
    };
    const std::string webPrinted = printed(*web);
    const std::string webmailPrinted = printed(*webmail);
    const Case cases[] = {
        {"upgrades and new packages pass", {}, {{"web", "2.1", 'u', ""}, {"new", "1", 'u', ""}}, "", "", 0, ""},
        {"no holds leave the downgrade check", {}, {{"web", "1.5", 'u', ""}}, "err_downgrade", "web",
         error::su_maybe,
         "Package web-1.5.x86_64 is within installation list\nbut newer package web-2.0.x86_64 is already installed"
         " in system."},
        {"an unanchored pattern holds longer names", {"web"}, {{"webmail", "1.1", 'u', ""}}, "err_hold_replace",
         webmailPrinted, error::su_none,
         "Package webmail-1.1.x86_64 can't be upgraded  because installed package webmail-1.0.x86_64 is holded"
         " (it's name matches with hold list regexpr)."},
        {"an anchored pattern holds only its name", {"^web$"}, {{"webmail", "1.1", 'u', ""}}, "", "", 0, ""},
        {"a held package is not upgraded", {"^web$"}, {{"web", "2.1", 'u', ""}}, "err_hold_replace", webPrinted,
         error::su_none, "can't be upgraded"},
        {"reinstalling a held package passes", {"^web$"}, {{"web", "2.0", 'u', ""}}, "", "", 0, ""},
        {"any matching pattern holds", {"^db$", "^web$"}, {{"web", "3", 'b', ""}}, "err_hold_replace", webPrinted,
         error::su_none, "can't be upgraded"},
        {"a downgrade comes before the hold", {"^web$"}, {{"web", "1.0", 'u', ""}}, "err_downgrade", "web",
         error::su_maybe, "is within installation list"},
        {"installed list packages are not examined", {"^web$"}, {{"web", "1.0", 's', ""}, {"db", "1", 's', ""}}, "",
         "", 0, ""},
        {"a remover of a held package", {"^db$"}, {{"dummy_obsoleter_db", "0.0", 'd', "db"}}, "err_rmhold", "db",
         error::su_none, "Package db cannot be removed because its name matches with one from holded packages"
                         " regexpr list"},
        {"a remover of a package not held", {"^web$"}, {{"dummy_obsoleter_db", "0.0", 'd', "db"}}, "", "", 0, ""},
        {"an obsolete entry of an upgrade is checked too", {"^db$"}, {{"database", "4", 'u', "db < 4"}},
         "err_rmhold", "db", error::su_none, "Package db cannot be removed"},
        {"the first refusal ends the check", {"^db$"},
         {{"web", "2.2", 'u', ""}, {"webmail", "0.9", 'u', ""}, {"dummy_obsoleter_db", "0.0", 'd', "db"}},
         "err_downgrade", "webmail", error::su_maybe, "newer package webmail-1.0.x86_64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ListOnly installer(&repository);
        installer.installList = makeList(c.list);
        log.clear();
        if (!*c.messageId) {
            EXPECT_NO_THROW(installer.checkPackageSet(c.holds));
            continue;
        }
        try {
            installer.checkPackageSet(c.holds);
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            EXPECT_EQ(e.lines(), std::deque<std::string>{formatMessage(c.messageId, c.argument)});
            EXPECT_EQ(e.getClass(), error::e_dependencies);
            EXPECT_EQ(e.getReportCode(), error::r_none);
            EXPECT_EQ(e.getState(), error::s_stable);
            EXPECT_EQ(e.getSupport(), c.support);
        }
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        // The check's opening line and its refusal are lines of their own.
        EXPECT_EQ(log.text().rfind("Check package set before installation\nPackage ", 0), 0u) << log.text();
        EXPECT_EQ(log.text().back(), '\n') << log.text();
    }
}

TEST_F(PackageSetCheckTest, BadPatternFailsBeforeAnyPackage)
{
    ListOnly installer(&repository);
    installer.installList = makeList({{"web", "1.0", 'u', ""}});
    try {
        installer.checkPackageSet({"^ok$", "(web"});
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_NE(e.getText().find("(web"), std::string::npos) << e.getText();
    }
    EXPECT_EQ(log.text().find("Package "), std::string::npos) << log.text();
}

} // namespace
