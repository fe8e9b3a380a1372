#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"
#include "catalogue/product.h"
#include "common/messages.h"
#include "common/options.h"
#include "resolver/fixture_source.h"
#include "run/build_manager_assembly.h"
#include "run/system_reader_source.h"
#include "support/failure.h"
#include "support/temp_dir.h"
#include "system/opsys.h"

namespace {

// No vendor with an installed-package reader: the tests never read the host's packages.
Opsys apple()
{
    return Opsys("Linux", "Apple", "10", "x86_64", "");
}

std::string tagged(const std::string& tags)
{
    return " tags=\"" + tags + "\"";
}

// One product: r1 (stable) and r2 (beta) fit the test system, r3 does not.
void writeCatalogue(const test::CatalogueSource& source, const std::string& prefix)
{
    source.write("products.inf3", test::listXml(test::vendorXml(test::entryXml("product", "p", "p.inf3"))));
    const std::string fits = test::buildXml("b.inf3", "Apple", "10");
    source.write("p.inf3",
                 test::productXml(test::releaseXml(prefix + "1", "1.0", fits, tagged("stable")) +
                                  test::releaseXml(prefix + "2", "2.0", fits, tagged("beta")) +
                                  test::releaseXml(prefix + "3", "3.0", test::buildXml("c.inf3", "CentOS", "5"),
                                                   tagged("stable"))));
}

std::vector<std::string> releaseIds(const BuildManager& catalogue)
{
    std::vector<std::string> ids;
    for (const boost::shared_ptr<Release>& release : catalogue._releases)
        ids.push_back(release->_id);
    return ids;
}

class BuildManagerAssemblyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        forgetSystemReaderSource();
        Options& options = Options::instance();
        options.releaseTiers = {"stable"};
        options.selectedReleaseIds.clear();
    }
    void TearDown() override
    {
        Options::instance().releaseTiers = savedTiers;
        Options::instance().selectedReleaseIds = savedIds;
        forgetSystemReaderSource();
        if (catalogue)
            test::cutRecordLinks(*catalogue);
    }

    test::CatalogueSource source;
    test::TempDir target;
    RepositorySlot repository;
    std::unique_ptr<FileFetcher> fetcher;
    std::unique_ptr<BuildManager> catalogue;
    const std::vector<std::string> savedTiers = Options::instance().releaseTiers;
    const std::vector<std::string> savedIds = Options::instance().selectedReleaseIds;
};

TEST_F(BuildManagerAssemblyTest, TheFirstCallFillsEverySlotAndFiltersTheCatalogue)
{
    writeCatalogue(source, "r");
    createBuildManager(source.root(), target.path(), apple(), repository, fetcher, catalogue);
    ASSERT_NE(nullptr, repository.repository);
    EXPECT_EQ(nullptr, repository.systemReader);
    ASSERT_NE(nullptr, fetcher);
    EXPECT_EQ(source.root() + "/", fetcher->mainSourceUrl);
    EXPECT_EQ(target.path() + "/", fetcher->targetDir);
    ASSERT_NE(nullptr, catalogue);
    // r3 fits no build of this system, r2 carries no requested tier.
    EXPECT_EQ(std::vector<std::string>{"r1"}, releaseIds(*catalogue));
    EXPECT_TRUE(catalogue->_releases.front()->isFit());
}

TEST_F(BuildManagerAssemblyTest, SelectedReleaseIdsSurviveTheTierFilter)
{
    writeCatalogue(source, "r");
    Options::instance().selectedReleaseIds = {"r2"};
    createBuildManager(source.root() + "/products.inf3", target.path(), apple(), repository, fetcher, catalogue);
    EXPECT_EQ((std::vector<std::string>{"r1", "r2"}), releaseIds(*catalogue));
}

TEST_F(BuildManagerAssemblyTest, ASecondCallKeepsTheRepositoryAndReplacesTheRest)
{
    // The repository a first call left, with a reader whose packages were read.
    repository.repository.reset(new Repository);
    test::FixtureSource* reader = new test::FixtureSource(repository.repository.get());
    repository.systemReader.reset(reader);
    repository.repository->readBriefInfo();
    Repository* const kept = repository.repository.get();

    writeCatalogue(source, "r");
    createBuildManager(source.root(), target.path(), apple(), repository, fetcher, catalogue);
    EXPECT_EQ(std::vector<std::string>{"r1"}, releaseIds(*catalogue));
    const BuildManager::releases_t first = catalogue->_releases;

    test::CatalogueSource other;
    writeCatalogue(other, "s");
    createBuildManager(other.root(), target.path(), apple(), repository, fetcher, catalogue);
    for (const boost::shared_ptr<Release>& release : first)
        for (const boost::shared_ptr<Build>& build : release->_builds)
            build->_parent.reset();

    EXPECT_EQ(kept, repository.repository.get());
    EXPECT_EQ(reader, repository.systemReader.get());
    EXPECT_EQ(1u, repository.repository->getSources().count(reader));
    EXPECT_EQ(1, reader->briefLoads);
    EXPECT_EQ(other.root() + "/", fetcher->mainSourceUrl);
    EXPECT_EQ(std::vector<std::string>{"s1"}, releaseIds(*catalogue));
}

TEST_F(BuildManagerAssemblyTest, AFailingCatalogueLeavesTheSlotsAsFarAsFilled)
{
    writeCatalogue(source, "r");
    createBuildManager(source.root(), target.path(), apple(), repository, fetcher, catalogue);
    BuildManager* const before = catalogue.get();
    test::CatalogueSource empty;
    EXPECT_NE("no failure", test::failureOf([&] {
        createBuildManager(empty.root(), target.path(), apple(), repository, fetcher, catalogue);
    }));
    EXPECT_EQ(empty.root() + "/", fetcher->mainSourceUrl);
    EXPECT_EQ(before, catalogue.get());
}

} // namespace
