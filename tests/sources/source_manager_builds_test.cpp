#include <string>
#include <vector>

#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include "sources/source_manager_fixture.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using test::loadedBuild;
using test::SourceManagerTest;

std::string joined(const std::vector<std::string>& list)
{
    std::string text;
    for (const std::string& item : list)
        text += (text.empty() ? "" : " ") + item;
    return text;
}

TEST_F(SourceManagerTest, EachBuildGivesItsOwnThenUpdatesThenThirdpartyDirectory)
{
    struct Case {
        const char* updatesDir;
        const char* thirdpartyDir;
        bool useUpdates;
        const char* held;
    } const cases[] = {
        {"", "", true, "Tree_b_p/c.inf3"},
        {"upd", "", true, "Tree_b_p/c.inf3 Tree_u_p/c.inf3"},
        {"", "tp", true, "Tree_b_p/c.inf3 Tree_t_p/c.inf3"},
        {"upd", "tp", true, "Tree_b_p/c.inf3 Tree_u_p/c.inf3 Tree_t_p/c.inf3"},
        {"upd", "tp", false, "Tree_b_p/c.inf3 Tree_t_p/c.inf3"},
        {"upd", "", false, "Tree_b_p/c.inf3"},
    };
    for (const Case& c : cases) {
        test::UpdatesInUse updates(c.useUpdates);
        SourceManager m(&repository, kinds());
        m.addBuildSources(fetcher, loadedBuild("p/c.inf3", c.updatesDir, c.thirdpartyDir));
        EXPECT_EQ(held(m), c.held) << c.updatesDir << "|" << c.thirdpartyDir << "|" << c.useUpdates;
    }
}

TEST_F(SourceManagerTest, BuildWithoutLoadedDescriptorIsAnInternalError)
{
    boost::shared_ptr<Build> build = loadedBuild("p/c.inf3");
    build->_inf.reset();
    error raised;
    EXPECT_NE(test::failureOf([&] { manager.addBuildSources(fetcher, build); }, &raised)
                  .find("An internal error occured in quillmate, rev."),
              std::string::npos);
    EXPECT_EQ(raised.getClass(), error::e_internal);
    EXPECT_EQ(held(manager), "");
}

TEST_F(SourceManagerTest, FailingSourceIsNotHeldAndThoseBeforeItStay)
{
    manager.addBuildSources(fetcher, loadedBuild("a/c.inf3"));
    failingSection = 't';
    EXPECT_EQ(test::failureOf([&] { manager.addBuildSources(fetcher, loadedBuild("b/c.inf3", "upd", "tp")); }),
              "no section t\n");
    EXPECT_EQ(held(manager), "Tree_b_a/c.inf3 Tree_b_b/c.inf3 Tree_u_b/c.inf3");
}

TEST_F(SourceManagerTest, BuildAndUpdateLocationsInListOrderWithDuplicates)
{
    const boost::shared_ptr<Build> first = loadedBuild("orv/10/cos5.inf3", "upd");
    manager.addBuildSources(fetcher, first);
    manager.addAdditionalSource({{"directory", 1, "/mnt/rpms", "", ""}}, target.path());
    manager.addBuildSources(fetcher, loadedBuild("orv/11/cos5.inf3", "", "tp"));
    manager.addBuildSources(fetcher, first);

    EXPECT_EQ(joined(manager.getBuildUrls()), "http://updates.example.com/orv/10/dist/ "
                                              "http://updates.example.com/orv/11/dist/ "
                                              "http://updates.example.com/orv/10/dist/");
    EXPECT_EQ(joined(manager.getUpdatesUrls()), "http://updates.example.com/orv/10/upd/ "
                                                "http://updates.example.com/orv/10/upd/");
}

TEST_F(SourceManagerTest, EmptyAnswersAreInternalErrorsOfTheirOwnLine)
{
    struct Query {
        const char* name;
        std::function<void(SourceManager&)> ask;
        const char* line;
    } const queries[] = {
        {"build urls", [](SourceManager& m) { m.getBuildUrls(); }, "SourceManager, line 129."},
        {"update urls", [](SourceManager& m) { m.getUpdatesUrls(); }, "SourceManager, line 145."},
        {"ports archives", [](SourceManager& m) { m.getPortsArchives(); }, "SourceManager, line 171."},
        {"apt sources", [](SourceManager& m) { m.getAptSources(); }, "SourceManager, line 198."},
    };
    // Only other kinds of source: every answer is empty.
    manager.addSysStdSource(fakeComponents());
    for (const Query& q : queries) {
        error raised;
        const std::string text = test::failureOf([&] { q.ask(manager); }, &raised);
        EXPECT_NE(text.find(q.line), std::string::npos) << q.name << ": " << text;
        EXPECT_EQ(raised.getClass(), error::e_internal) << q.name;
        EXPECT_EQ(raised.getReportCode(), error::r_none) << q.name;
        EXPECT_EQ(raised.getState(), error::s_stable) << q.name;
        EXPECT_EQ(raised.getSupport(), error::su_need) << q.name;
    }

    // A build without updates directory or ports archives answers only two.
    manager.addBuildSources(fetcher, loadedBuild("p/c.inf3", "", "tp"));
    EXPECT_NO_THROW(manager.getBuildUrls());
    EXPECT_NO_THROW(manager.getAptSources());
    EXPECT_NE(test::failureOf([&] { manager.getUpdatesUrls(); }).find("line 145."), std::string::npos);
    EXPECT_NE(test::failureOf([&] { manager.getPortsArchives(); }).find("line 171."), std::string::npos);
}

TEST_F(SourceManagerTest, PortsArchivesAreListedOnceAtTheirFirstPosition)
{
    const boost::shared_ptr<Build> first = loadedBuild("orv/10/fbsd.inf3", "upd");
    first->_inf->_ports_archives = {"p.tgz", "q.tgz"};
    const boost::shared_ptr<Build> second = loadedBuild("orv/10/fbsd8.inf3");
    second->_inf->_ports_archives = {"r.tgz", "p.tgz"};
    const boost::shared_ptr<Build> other = loadedBuild("orv/11/fbsd.inf3");
    other->_inf->_ports_archives = {"p.tgz"};
    for (const boost::shared_ptr<Build>& b : {first, second, other})
        manager.addBuildSources(fetcher, b);

    EXPECT_EQ(joined(manager.getPortsArchives()), "orv/10/dist/p.tgz orv/10/dist/q.tgz orv/10/dist/r.tgz "
                                                  "orv/11/dist/p.tgz");
}

TEST_F(SourceManagerTest, OneAptRecordPerBuildEvenWhenRecordsAreEqual)
{
    const std::vector<std::string> configs = {"deb/d6.inf3", "deb/d6_addon.inf3", "ubu/u12.inf3"};
    for (const std::string& config : configs) {
        const boost::shared_ptr<Build> b = loadedBuild(config, "upd", "tp");
        const bool ubuntu = config[0] == 'u';
        b->_inf->_apt_repository = ubuntu ? "http://apt.example.com/ubuntu" : "http://apt.example.com/debian";
        b->_inf->_apt_source = "main";
        b->_inf->_os_release_name = ubuntu ? "precise" : "squeeze";
        b->_product_dir = ubuntu ? "ubu" : "deb";
        manager.addBuildSources(fetcher, b);
    }

    const std::vector<AptSourceRecord> records = manager.getAptSources();
    std::vector<std::string> shown;
    for (const AptSourceRecord& r : records)
        shown.push_back(r.apt_repository + "|" + r.apt_source + "|" + r.os_release_name + "|" + r.descriptorDir);
    EXPECT_EQ(shown, (std::vector<std::string>{"http://apt.example.com/debian|main|squeeze|deb",
                                               "http://apt.example.com/debian|main|squeeze|deb",
                                               "http://apt.example.com/ubuntu|main|precise|ubu"}));
}

TEST_F(SourceManagerTest, DropSourceReleasesEverySourceOfThatBuildOnly)
{
    const boost::shared_ptr<Build> addon = loadedBuild("addon/c.inf3", "upd", "tp");
    const boost::shared_ptr<Build> product = loadedBuild("p/c.inf3", "upd");
    manager.addBuildSources(fetcher, addon);
    manager.addBuildSources(fetcher, product);
    manager.addSysStdSource(fakeComponents());

    std::vector<boost::weak_ptr<Source> > addonSources(manager.getSources().begin(),
                                                        manager.getSources().begin() + 3);
    test::LogCapture log(3);
    manager.dropSource(addon);
    EXPECT_EQ(held(manager), "Tree_b_p/c.inf3 Tree_u_p/c.inf3 std");
    EXPECT_EQ(log.text(), "DEBUG: drop Tree_b_addon/c.inf3\n"
                          "DEBUG: drop Tree_u_addon/c.inf3\n"
                          "DEBUG: drop Tree_t_addon/c.inf3\n");
    for (const boost::weak_ptr<Source>& s : addonSources)
        EXPECT_TRUE(s.expired()) << "nothing else keeps a dropped source";

    log.clear();
    manager.dropSource(addon);
    manager.dropSource(loadedBuild("p/c.inf3", "upd"));
    EXPECT_EQ(held(manager), "Tree_b_p/c.inf3 Tree_u_p/c.inf3 std");
    EXPECT_EQ(log.text(), "") << "a build without sources in the list, or an equal but other build, drops nothing";
}

} // namespace
