#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"
#include "resolver/provides_index.h"

namespace {

TEST(ProvidesIndexTest, BucketCountsComeFromThePrimeList)
{
    struct Case {
        std::size_t requested;
        std::size_t buckets;
    };
    const Case cases[] = {
        {0, 5}, {5, 5}, {6, 53}, {100, 193}, {262144, 393241}, {4294967291ul, 4294967291ul}, {4294967292ul, 4294967291ul},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProvidesIndex::bucketCountFor(c.requested), c.buckets) << c.requested;
}

TEST(ProvidesIndexTest, KeysKeepTheirInsertionOrderThroughGrowth)
{
    // Starts with 5 buckets and grows three times on the way.
    ProvidesIndex index(1);
    ASSERT_EQ(index.bucketCount(), 5u);
    Package owner("owner", "1");
    std::vector<DependencyPtr> made;
    const int keys = 40;
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < keys; ++k) {
            const std::string text = "cap" + std::to_string(k) + " = " + std::to_string(round + 1);
            made.emplace_back(new DependencyLogical(text, &owner));
            index.insert(made.back().get());
            made.emplace_back(new DependencyFile("/usr/lib/f" + std::to_string(k), 0100644, "", &owner));
            index.insert(made.back().get());
        }
    }
    EXPECT_EQ(index.size(), made.size());
    EXPECT_EQ(index.bucketCount(), 389u) << "240 entries";

    for (int k = 0; k < keys; ++k) {
        DependencyLogical probe("cap" + std::to_string(k), nullptr);
        std::vector<Dependency*> found(index.find(&probe), index.end());
        ASSERT_EQ(found.size(), 3u) << k;
        for (int round = 0; round < 3; ++round)
            EXPECT_EQ(found[round], made[(round * keys + k) * 2].get()) << k << " round " << round;

        DependencyFile file("/usr/lib/f" + std::to_string(k), 0, "", nullptr);
        EXPECT_EQ(std::distance(index.find(&file), index.end()), 3) << "paths are their own keys";
    }
    DependencyLogical absent("cap", nullptr);
    EXPECT_TRUE(index.find(&absent) == index.end());

    index.clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_EQ(index.bucketCount(), 389u);
    DependencyLogical probe("cap1", nullptr);
    EXPECT_TRUE(index.find(&probe) == index.end());
}

TEST(ProvidesIndexTest, ManyAtOnceListLikeOneByOne)
{
    Package owner("owner", "1");
    std::vector<DependencyPtr> made;
    std::vector<Dependency*> later;
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 30; ++k) {
            made.emplace_back(new DependencyLogical("cap" + std::to_string(k % 7) + " = " + std::to_string(round), &owner));
            made.emplace_back(new DependencyFile("/usr/lib/f" + std::to_string(k % 5), 0100644, "", &owner));
        }
    }
    for (std::size_t i = 1; i < made.size(); ++i)
        later.push_back(made[i].get());

    // The first entry is listed alone, so that the batch joins keys already there.
    ProvidesIndex oneByOne(1);
    ProvidesIndex atOnce(1);
    oneByOne.insert(made[0].get());
    atOnce.insert(made[0].get());
    for (Dependency* provide : later)
        oneByOne.insert(provide);
    atOnce.insert(later.data(), later.size());
    ASSERT_EQ(atOnce.size(), oneByOne.size());
    for (const DependencyPtr& probe : made) {
        const std::vector<Dependency*> expected(oneByOne.find(probe.get()), oneByOne.end());
        const std::vector<Dependency*> found(atOnce.find(probe.get()), atOnce.end());
        EXPECT_EQ(found, expected);
        EXPECT_GE(found.size(), 3u);
    }
}

} // namespace
