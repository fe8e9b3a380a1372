#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "sources/source_manager_fixture.h"
#include "sources/source_sys_std.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using test::SourceManagerTest;

typedef std::vector<Options::AdditionalSource> additional_t;

TEST_F(SourceManagerTest, AdditionalSourcesByTypeInTheOrderGiven)
{
    const additional_t list = {
        {"repodata", 10, "/srv/repo-1/x86_64", "ann", "secret"},
        {"directory", 20, "/mnt/rpms", "bob", "ignored"},
        {"repomd", 999, "http://mirror.example.com:8080/el5/", "", ""},
    };
    manager.addAdditionalSource(list, "/var/cache/dl");
    EXPECT_EQ(madeWith, (std::vector<std::string>{
                            "repodata /srv/repo-1/x86_64 ann secret /var/cache/dl/_srv_repo-1_x86_64",
                            "directory /mnt/rpms",
                            "repodata http://mirror.example.com:8080/el5/   "
                            "/var/cache/dl/http___mirror_example_com_8080_el5_",
                        }));
    EXPECT_EQ(held(manager), "repodata:/srv/repo-1/x86_64 directory:/mnt/rpms "
                             "repodata:http://mirror.example.com:8080/el5/");
}

TEST_F(SourceManagerTest, LocationsDifferingOnlyInReplacedCharactersShareAMetadataDirectory)
{
    manager.addAdditionalSource({{"repodata", 1, "srv:repo.a", "", ""}, {"repodata", 1, "srv/repo~a", "", ""}}, "t");
    ASSERT_EQ(madeWith.size(), 2u);
    EXPECT_EQ(madeWith[0], "repodata srv:repo.a   t/srv_repo_a");
    EXPECT_EQ(madeWith[1], "repodata srv/repo~a   t/srv_repo_a");
}

TEST_F(SourceManagerTest, PasswordInALocationNeverBecomesPartOfTheMetadataDirectory)
{
    manager.addAdditionalSource({{"repodata", 1, "http://ann:secret@mirror.example.com/el5", "ann", "secret"}}, "t");
    ASSERT_EQ(madeWith.size(), 1u);
    // The source itself still gets the location as given, to reach the server.
    EXPECT_EQ(madeWith[0],
              "repodata http://ann:secret@mirror.example.com/el5 ann secret t/http___ann_____mirror_example_com_el5");
}

TEST_F(SourceManagerTest, UnknownAdditionalSourceTypeIsAUserErrorAfterTheEarlierSources)
{
    for (const char* type : {"Repodata", "REPOMD", "dir", "", "repodata "}) {
        SourceManager m(&repository, kinds());
        madeWith.clear();
        const additional_t list = {
            {"directory", 1, "/mnt/a", "", ""},
            {type, 1, "/mnt/b", "", ""},
            {"directory", 1, "/mnt/c", "", ""},
        };
        test::LogCapture log(1);
        error raised;
        EXPECT_EQ(test::failureOf([&] { m.addAdditionalSource(list, "/tmp/t"); }, &raised),
                  Messages::getMessage("err_malfrm_src") + "\n")
            << type;
        // The log shows an empty text as "~empty".
        EXPECT_EQ(log.text(), std::string("Incorrect additional source type: ") + (*type ? type : "~empty") + "\n");
        EXPECT_EQ(raised.getClass(), error::e_user);
        EXPECT_EQ(raised.getReportCode(), error::r_none);
        EXPECT_EQ(raised.getState(), error::s_stable);
        EXPECT_EQ(raised.getSupport(), error::su_maybe);
        EXPECT_EQ(held(m), "directory:/mnt/a") << type;
    }
}

TEST_F(SourceManagerTest, StandardProductsSourceIsAppended)
{
    manager.addBuildSources(fetcher, test::loadedBuild("p/c.inf3"));
    manager.addSysStdSource(fakeComponents());
    EXPECT_EQ(madeWith, std::vector<std::string>{"standard products"});
    EXPECT_EQ(held(manager), "Tree_b_p/c.inf3 std");
}

TEST_F(SourceManagerTest, PortsArchiveWithTheGreatestDateWins)
{
    typedef std::pair<std::string, std::string> offer_t; // url, date
    struct Case {
        const char* what;
        std::vector<offer_t> offers;
        const char* url;
        const char* date;
    } const cases[] = {
        {"no offer", {}, "", ""},
        {"an older date later", {{"u1", "2012-05-01"}, {"u2", "2012-04-30"}}, "u1", "2012-05-01"},
        {"a newer date later", {{"u1", "2012-04-30"}, {"u2", "2012-05-01"}}, "u2", "2012-05-01"},
        {"the same date twice", {{"u1", "2012-05-01"}, {"u2", "2012-05-01"}}, "u2", "2012-05-01"},
        {"an empty date first", {{"u1", ""}}, "u1", ""},
        {"empty dates only", {{"u1", ""}, {"u2", ""}}, "u2", ""},
        {"an empty date after a date", {{"u1", "2012-05-01"}, {"u2", ""}}, "u1", "2012-05-01"},
        {"a date after an empty one", {{"u1", ""}, {"u2", "2011-01-01"}}, "u2", "2011-01-01"},
        {"longer text with the same start", {{"u1", "2012-05-01"}, {"u2", "2012-05-01a"}}, "u2", "2012-05-01a"},
        {"shorter text with the same start", {{"u1", "2012-05-01a"}, {"u2", "2012-05-01"}}, "u1", "2012-05-01a"},
        {"bytes compare unsigned", {{"u1", "2012-\xe9"}, {"u2", "2012-z"}}, "u1", "2012-\xe9"},
        {"text order, not date order", {{"u1", "2012-5-1"}, {"u2", "2012-10-01"}}, "u1", "2012-5-1"},
        {"the greatest of three", {{"u1", "2012-01"}, {"u2", "2012-03"}, {"u3", "2012-02"}}, "u2", "2012-03"},
    };
    for (const Case& c : cases) {
        SourceManager m(&repository, kinds());
        for (const offer_t& offer : c.offers)
            m.setPortsArchive(offer.first, offer.second);
        EXPECT_EQ(m.portsArchiveUrl, c.url) << c.what;
        EXPECT_EQ(m.portsArchiveDate, c.date) << c.what;
    }
}

TEST_F(SourceManagerTest, YumSourceWithTheGreatestMinimalVersionWins)
{
    typedef std::pair<std::string, std::string> offer_t; // source, minimal version
    struct Case {
        const char* what;
        std::vector<offer_t> offers;
        const char* source;
        const char* minimalVersion;
    } const cases[] = {
        {"no offer", {}, "", ""},
        {"one offer", {{"s1", "3.2.22"}}, "s1", "3.2.22"},
        {"lower version later, greater as text", {{"s1", "3.2.22"}, {"s2", "3.2.9"}}, "s1", "3.2.22"},
        {"greater version later", {{"s1", "3.2.9"}, {"s2", "3.2.22"}}, "s2", "3.2.22"},
        {"equal versions keep the earlier", {{"s1", "3.2.22"}, {"s2", "3.2.22"}}, "s1", "3.2.22"},
        {"equal by version order", {{"s1", "3.2.22"}, {"s2", "3.2.022"}}, "s1", "3.2.22"},
        {"no source", {{"", "9.9"}}, "", ""},
        {"no source later", {{"s1", "1.0"}, {"", "9.9"}}, "s1", "1.0"},
        {"not above 0.0.0", {{"s1", "0.0.0"}}, "", ""},
        {"just above 0.0.0", {{"s1", "0.0.1"}}, "s1", "0.0.1"},
        {"a release counts", {{"s1", "3.2.22"}, {"s2", "3.2.22-1"}}, "s2", "3.2.22-1"},
    };
    for (const Case& c : cases) {
        SourceManager m(&repository, kinds());
        for (const offer_t& offer : c.offers)
            m.setYumSource(offer.first, offer.second);
        EXPECT_EQ(m.yumSource, c.source) << c.what;
        EXPECT_EQ(m.yumMinimalVersion, c.minimalVersion) << c.what;
        EXPECT_EQ(m.nativePackageManagersSupported, *c.source != '\0') << c.what;
    }
}

TEST_F(SourceManagerTest, YumSourceWithoutMinimalVersionIsAVersionError)
{
    manager.setYumSource("s1", "1.0");
    EXPECT_NE(test::failureOf([&] { manager.setYumSource("s2", ""); }).find(Messages::getMessage("err_empty_version")),
              std::string::npos);
    EXPECT_EQ(manager.yumSource, "s1");
}

TEST_F(SourceManagerTest, StartsWithEmptyRunWideFacts)
{
    EXPECT_EQ(manager.yumSource + manager.yumMinimalVersion + manager.portsArchiveUrl + manager.portsArchiveDate, "");
    EXPECT_FALSE(manager.nativePackageManagersSupported);
    ASSERT_TRUE(manager.buildSystemInfo);
    EXPECT_TRUE(manager.buildSystemInfo->forceRemovePackages.empty());
    EXPECT_TRUE(manager.buildSystemInfo->portOptions.empty());
    EXPECT_EQ(manager.buildSystemInfo->osTemplateName, "");
}

TEST_F(SourceManagerTest, ReloadReachesOnlyTheFirstReloadingReaderOfTheRepository)
{
    test::NamedSource other(&repository, "other");
    test::ReloadingSource first(&repository, "first");
    test::ReloadingSource second(&repository, "second");
    manager.reloadSystemPackages();
    EXPECT_EQ(first.reloads + second.reloads, 1);
    manager.reloadSystemPackages();
    EXPECT_EQ(first.reloads + second.reloads, 2);
    EXPECT_TRUE(first.reloads == 2 || second.reloads == 2) << "always the same one";
}

TEST_F(SourceManagerTest, ReloadWithoutAReloadingReaderChangesNothing)
{
    test::NamedSource debianReader(&repository, "deb");
    manager.reloadSystemPackages();
    SourceManager standard(&repository);
    EXPECT_NO_THROW(standard.reloadSystemPackages());
}

TEST_F(SourceManagerTest, StandardKindsMakeTheStandardProductsSource)
{
    SourceManager standard(&repository);
    standard.addSysStdSource(nullptr);
    ASSERT_EQ(standard.getSources().size(), 1u);
    EXPECT_NE(dynamic_cast<SourceSysStd*>(standard.getSources().front().get()), nullptr);
}

} // namespace
