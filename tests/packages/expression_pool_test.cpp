#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/string_pool.h"
#include "common/text_table.h"
#include "packages/dependency_logical.h"
#include "packages/expression_pool.h"
#include "packages/version.h"
#include "packages/version_pool.h"
#include "support/failure.h"

namespace {

// The id as the parser asks for it: with the handles and the hash of the texts.
std::uint32_t idOf(const char* name, int relation, const char* version)
{
    const std::uint32_t nameHash = TextTable::hash(name);
    const std::uint32_t versionHash = version ? TextTable::hash(version) : 0;
    return ExpressionPool::idOf(StringPool::handle(name, nameHash), relation,
                                version ? VersionPool::handle(version, versionHash) : 0,
                                ExpressionPool::hashOf(nameHash, relation, versionHash));
}

TEST(ExpressionPool, OneIdPerNameRelationAndVersion)
{
    const char* name = StringPool::intern("expr-a");
    const char* one = "1.0";
    const char* two = "2.0";
    struct Case {
        int relation;
        const char* version;
    } cases[] = {
        {DependencyLogical::REL_NONE, nullptr}, {DependencyLogical::REL_EQ, one}, {DependencyLogical::REL_LT, one},
        {DependencyLogical::REL_LE, one},       {DependencyLogical::REL_GE, one}, {DependencyLogical::REL_GT, one},
        {DependencyLogical::REL_GE, two},
    };
    std::vector<std::uint32_t> ids;
    for (const Case& c : cases) {
        const std::uint32_t id = idOf(name, c.relation, c.version);
        EXPECT_NE(id, 0u);
        EXPECT_EQ(idOf(name, c.relation, c.version), id) << "asked again";
        EXPECT_EQ(ExpressionPool::nameOf(id), name);
        EXPECT_EQ(ExpressionPool::relationOf(id), c.relation);
        EXPECT_EQ(ExpressionPool::versionOf(id), c.version ? VersionPool::get(c.version) : nullptr);
        for (std::uint32_t earlier : ids)
            EXPECT_NE(earlier, id);
        ids.push_back(id);
    }
    EXPECT_NE(idOf(StringPool::intern("expr-b"), DependencyLogical::REL_GE, one), ids[4]);
}

TEST(ExpressionPool, EarlierExpressionsStayAsTheyWereWhileThePoolGrows)
{
    const std::uint32_t first =
        idOf(StringPool::intern("expr-grow-first"), DependencyLogical::REL_LE, "7:1.2-3");
    // More than a block of entries and several growths of the table.
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 70000; ++i)
        ids.push_back(idOf(StringPool::intern("expr-grow-" + std::to_string(i)), DependencyLogical::REL_NONE, nullptr));
    EXPECT_EQ(ExpressionPool::nameOf(first), StringPool::intern("expr-grow-first"));
    EXPECT_EQ(ExpressionPool::relationOf(first), DependencyLogical::REL_LE);
    EXPECT_EQ(ExpressionPool::versionOf(first)->toString(), "7:1.2-3");
    for (int i = 0; i < 70000; i += 9999)
        EXPECT_EQ(idOf(StringPool::intern("expr-grow-" + std::to_string(i)), DependencyLogical::REL_NONE, nullptr),
                  ids[i]);
    EXPECT_GE(ExpressionPool::size(), ids.back());
}

TEST(ExpressionPool, MatchesNeverTakesTheMissingId)
{
    const std::uint32_t bare = idOf(StringPool::intern("expr-m"), DependencyLogical::REL_NONE, nullptr);
    EXPECT_TRUE(ExpressionPool::matches(bare, bare));
    EXPECT_FALSE(ExpressionPool::matches(bare, 0));
    EXPECT_FALSE(ExpressionPool::matches(0, bare));
    EXPECT_FALSE(ExpressionPool::matches(0, 0));
}

TEST(ExpressionPool, ARelationOutOfRangeIsAnInternalError)
{
    const char* name = StringPool::intern("expr-bad");
    EXPECT_NE(test::failureOf([&] { idOf(name, 8, "1"); }), "no failure");
    EXPECT_NE(test::failureOf([&] { idOf(name, -1, nullptr); }), "no failure");
}

} // namespace
