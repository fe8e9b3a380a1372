// Dependency versions are shared through the version pool, expressions and
// packages live in pool slots, and a requirement's resolvers sit in place
// until there are two.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "packages/deb_package.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"
#include "packages/pkg_package.h"
#include "packages/version.h"
#include "packages/version_pool.h"
#include "support/failure.h"

namespace {

TEST(DependencySharing, EqualVersionTextsShareOneVersion)
{
    Package owner("share-owner", "1");
    auto first = std::make_unique<DependencyLogical>("share-a >= 7.1-3", &owner);
    DependencyLogical second("share-b < 7.1-3", nullptr);
    DependencyLogical glued("share-c=7.1-3", nullptr);
    DependencyLogical other("share-a >= 7.1-4", nullptr);
    const Version* shared = &first->getVersion();
    EXPECT_EQ(&second.getVersion(), shared);
    EXPECT_EQ(&glued.getVersion(), shared);
    EXPECT_EQ(VersionPool::get("7.1-3"), shared);
    EXPECT_NE(&other.getVersion(), shared);

    // The pooled version outlives every expression that points at it.
    first.reset();
    EXPECT_EQ(second.getVersion().toString(), "7.1-3");
    EXPECT_EQ(second.getVersion().release, "3");
}

TEST(DependencySharing, EveryTextKeepsItsOwnVersionWhileThePoolGrows)
{
    // Prefixes of one another and texts across the eight-byte steps of the
    // hash, more of them than the first table holds.
    std::vector<std::string> texts;
    for (int i = 0; i < 3000; ++i) {
        const std::string n = std::to_string(i);
        texts.push_back("9" + n);
        texts.push_back("9" + n + ".1");
        texts.push_back("9:" + n + ".2.3.4.5-" + n + "share.long.release");
    }
    std::vector<const Version*> first;
    for (const std::string& text : texts)
        first.push_back(VersionPool::get(text.c_str()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(VersionPool::get(texts[i].c_str()), first[i]) << texts[i];
        ASSERT_EQ(first[i]->toString(), texts[i]);
    }
}

TEST(DependencySharing, UnreadableVersionTextsRaiseAndStayOut)
{
    for (const char* text : {"-", ""}) {
        const unsigned long before = VersionPool::size();
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::string failure = test::failureOf([&] { VersionPool::get(text); });
            EXPECT_NE(failure.find("Version is not specified"), std::string::npos) << "'" << text << "': " << failure;
        }
        EXPECT_EQ(VersionPool::size(), before) << "'" << text << "'";
    }
    const unsigned long before = VersionPool::size();
    VersionPool::get("share-fresh-1.0");
    EXPECT_EQ(VersionPool::size(), before + 1);
    VersionPool::get("share-fresh-1.0");
    EXPECT_EQ(VersionPool::size(), before + 1);
}

TEST(DependencySharing, EqualsComparesVersionsOfDifferentTexts)
{
    // Different texts of one version are different pool entries but still equal.
    DependencyLogical dot("share-e = 1.0", nullptr);
    DependencyLogical underscore("share-e = 1_0", nullptr);
    DependencyLogical newer("share-e = 1.1", nullptr);
    ASSERT_NE(&dot.getVersion(), &underscore.getVersion());
    ASSERT_TRUE(dot.getVersion() == underscore.getVersion()) << "separators only separate";
    EXPECT_TRUE(dot.equals(&underscore));
    EXPECT_FALSE(dot.equals(&newer));
    EXPECT_TRUE(dot.equals(&dot));
}

TEST(DependencySharing, CloneSharesItsExpressionUntilReparsed)
{
    DependencyLogical original("share-f >= 2.0", nullptr);
    DependencyPtr copy(original.clone());
    auto& logical = *DependencyLogical::cast(copy.get());
    EXPECT_EQ(&logical.getVersion(), &original.getVersion());
    EXPECT_EQ(logical.getExpression(), original.getExpression());
    EXPECT_TRUE(logical.equals(&original));

    // Parsing the copy again changes the copy alone.
    logical.parse("share-f = 3.0");
    EXPECT_EQ(&logical.getVersion(), VersionPool::get("3.0"));
    EXPECT_NE(logical.getExpression(), original.getExpression());
    DependencyPtr second(logical.clone());
    DependencyLogical::cast(second.get())->parse("share-f");
    EXPECT_FALSE(DependencyLogical::cast(second.get())->hasVersion());
    EXPECT_EQ(logical.getVersion().toString(), "3.0");
    EXPECT_EQ(original.getVersion().toString(), "2.0");
    EXPECT_EQ(original.getRelation(), DependencyLogical::REL_GE);
}

// Every sequence of adds and removes reads back as a plain list would.
TEST(DependencySharing, ResolverListBehavesLikeAVector)
{
    DependencyLogical require("share-r", nullptr);
    std::vector<std::unique_ptr<DependencyLogical>> provides;
    for (int i = 0; i < 6; ++i)
        provides.push_back(std::make_unique<DependencyLogical>("share-r = " + std::to_string(i), nullptr));

    std::vector<Dependency*> model;
    std::mt19937 rng(20261213);
    for (int step = 0; step < 3000; ++step) {
        const unsigned op = rng() % 10;
        if (op < 5) {
            Dependency* resolver = provides[rng() % provides.size()].get();
            require.addResolver(resolver);
            model.push_back(resolver);
        } else if (op < 9) {
            // Past the end, too: that changes nothing.
            const unsigned index = rng() % (model.size() + 2);
            require.removeResolver(index);
            if (index < model.size())
                model.erase(model.begin() + index);
        } else {
            require.clearResolvers();
            model.clear();
        }
        for (unsigned i = 0; i <= model.size() + 1; ++i)
            ASSERT_EQ(require.getResolver(i), i < model.size() ? model[i] : nullptr)
                << "step " << step << ", index " << i << " of " << model.size();
    }
    // Deleting one that holds a list frees it (the leak checker watches).
    auto held = std::make_unique<DependencyLogical>("share-held", nullptr);
    for (auto& provide : provides)
        held->addResolver(provide.get());
}

TEST(DependencySharing, DeletedPackageSlotGoesToThePackageOfItsSize)
{
    // Deleting through the base class gives the slot back under the size of
    // the kind that was made.
    Package* port = new PkgPackage("share-port", "1");
    Package* const portSlot = port;
    delete port;
    auto plain = std::make_unique<Package>("share-plain", "1");
    EXPECT_NE(plain.get(), portSlot) << "a smaller kind must not take a port's slot";
    auto nextPort = std::make_unique<PkgPackage>("share-port-2", "1");
    EXPECT_EQ(static_cast<Package*>(nextPort.get()), portSlot);

    Package* deb = new DebPackage("share-deb", "1.0-1");
    deb->addRequire("share-lib >= 1");
    deb->addProvide("share-virtual");
    Package* const debSlot = deb;
    delete deb;
    auto nextDeb = std::make_unique<DebPackage>("share-deb-2", "2.0-1");
    EXPECT_EQ(static_cast<Package*>(nextDeb.get()), debSlot);
    EXPECT_EQ(nextDeb->getRequire(0), nullptr) << "the new package starts empty";
}

} // namespace
