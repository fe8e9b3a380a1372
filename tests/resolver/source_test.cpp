#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "resolver/fixture_source.h"
#include "support/failure.h"

namespace {

using test::FixtureSource;
using test::makePackage;

TEST(SourceTest, DefaultPrintIsPrefixAndAddressWithNothingElse)
{
    Repository repository;
    FixtureSource source(&repository);
    std::ostringstream expected;
    expected << "Package_source_" << static_cast<const void*>(&source);
    std::ostringstream out;
    out << source;
    EXPECT_EQ(out.str(), expected.str());
    EXPECT_EQ(source.getPriority(), 500);
    EXPECT_FALSE(source.isBriefLoaded());
    EXPECT_FALSE(source.isFullLoaded());
}

TEST(SourceTest, SourcesRegisterOnConstructionAndLeaveOnDestruction)
{
    Repository repository;
    std::unique_ptr<FixtureSource> first(new FixtureSource(&repository));
    FixtureSource second(&repository);
    EXPECT_EQ(repository.getSources().size(), 2u);
    first.reset();
    ASSERT_EQ(repository.getSources().size(), 1u);
    EXPECT_EQ(*repository.getSources().begin(), &second);
}

// A trial copy may outlive a source: it must not go on asking it for packages.
TEST(SourceTest, AnEndingSourceLeavesTheCopiesOfItsRepositoryToo)
{
    Repository repository;
    std::unique_ptr<FixtureSource> source(new FixtureSource(&repository));
    source->brief.push_back([] { return makePackage("a", "1"); });
    Repository copy(repository);
    EXPECT_EQ(copy.getSources().size(), 1u);
    source.reset();
    EXPECT_TRUE(repository.getSources().empty());
    EXPECT_TRUE(copy.getSources().empty());
    copy.readBriefInfo();
    EXPECT_TRUE(copy.getPackages().empty());
}

TEST(SourceTest, EnsureFullLoadsEachLevelOnceInOrder)
{
    Repository repository;
    FixtureSource source(&repository);
    source.brief.push_back([] { return makePackage("a", "1"); });
    source.full.push_back([] { return makePackage("a-devel", "1"); });

    source.ensureFull();
    EXPECT_EQ(source.briefLoads, 1);
    EXPECT_EQ(source.fullLoads, 1);
    EXPECT_TRUE(source.isBriefLoaded());
    EXPECT_TRUE(source.isFullLoaded());
    source.ensureFull();
    source.ensureBrief();
    EXPECT_EQ(source.briefLoads, 1);
    EXPECT_EQ(source.fullLoads, 1);
    ASSERT_EQ(repository.getPackages().size(), 2u);
    EXPECT_STREQ(repository.getPackages()[0]->getName(), "a") << "brief list first";
}

TEST(SourceTest, FailedBriefLoadStaysUnloadedAndIsTriedAgain)
{
    Repository repository;
    FixtureSource source(&repository);
    source.failBrief = true;
    EXPECT_EQ(test::failureOf([&] { source.ensureFull(); }), "brief failed\n");
    EXPECT_FALSE(source.isBriefLoaded());
    EXPECT_EQ(source.fullLoads, 0) << "no full load without the brief one";

    source.failBrief = false;
    source.ensureBrief();
    EXPECT_EQ(source.briefLoads, 2);
    EXPECT_TRUE(source.isBriefLoaded());
}

TEST(SourceTest, RepositoryLoadsEverySourceAtMostOncePerLevel)
{
    Repository repository;
    FixtureSource a(&repository);
    FixtureSource b(&repository);
    repository.readBriefInfo();
    repository.readBriefInfo();
    EXPECT_EQ(a.briefLoads + b.briefLoads, 2);
    EXPECT_EQ(a.fullLoads + b.fullLoads, 0);
    repository.readFullInfo();
    repository.readFullInfo();
    EXPECT_EQ(a.briefLoads + b.briefLoads, 2);
    EXPECT_EQ(a.fullLoads + b.fullLoads, 2);

    // A reloading source clears its full flag and gets loaded again.
    a.setFullLoaded(false);
    repository.readFullInfo();
    EXPECT_EQ(a.fullLoads, 2);
    EXPECT_EQ(b.fullLoads, 1);
}

TEST(SourceTest, DestructionWithdrawsExactlyItsOwnPackagesWhichStayValid)
{
    Repository repository;
    FixtureSource keeper(&repository);
    Package* kept = keeper.add(makePackage("same", "1"));
    std::unique_ptr<FixtureSource> leaver(new FixtureSource(&repository));
    Package* withdrawn = leaver->add(makePackage("same", "2"));
    Package* other = leaver->add(makePackage("other", "1"));

    // A holder from before: the lookup result stays usable after withdrawal.
    const Package* newest = repository.findNewest("same");
    ASSERT_EQ(newest, withdrawn);
    leaver.reset();

    EXPECT_EQ(repository.getPackages(), cpkgs_t{kept});
    EXPECT_EQ(repository.getDeletedPackages().size(), 2u);
    EXPECT_EQ(repository.getDeletedPackages().count(withdrawn), 1u);
    EXPECT_EQ(repository.getDeletedPackages().count(other), 1u);
    EXPECT_EQ(newest->getType(), 'z');
    EXPECT_EQ(newest->getSource(), nullptr) << "no link to the destroyed source";
    EXPECT_EQ(kept->getSource(), &keeper);
    EXPECT_EQ(kept->getType(), 'u');
}

TEST(SourceTest, DropPackagesKeepsTheSourceUsable)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* first = source.add(makePackage("a", "1"));
    source.dropPackages();
    EXPECT_TRUE(repository.getPackages().empty());
    EXPECT_EQ(first->getSource(), &source) << "withdrawn, but the source still lives";
    source.add(makePackage("a", "2"));
    EXPECT_EQ(repository.getPackages().size(), 1u);
}

} // namespace
