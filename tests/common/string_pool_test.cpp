#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/string_pool.h"
#include "common/text_table.h"

namespace {

TEST(StringPool, EqualTextsShareOneCopy)
{
    std::string first = "pool-test-name";
    std::string second = first;
    const char* pooled = StringPool::intern(first.c_str());
    EXPECT_NE(pooled, first.c_str());
    EXPECT_STREQ(pooled, "pool-test-name");
    EXPECT_EQ(StringPool::intern(second.c_str()), pooled);
    first[0] = 'X';
    EXPECT_STREQ(pooled, "pool-test-name") << "the pool keeps its own copy";

    EXPECT_NE(StringPool::intern("pool-test-other"), pooled);
    EXPECT_NE(StringPool::intern("pool-test-nam"), pooled);
    const char* empty = StringPool::intern("");
    EXPECT_STREQ(empty, "");
    EXPECT_EQ(StringPool::intern(std::string().c_str()), empty);
    EXPECT_NE(empty, pooled);
}

TEST(StringPool, TextsAreFourByteAligned)
{
    for (const char* text : {"pool-align-a", "pool-align-bb", "pool-align-ccc", "pool-align-dddd", "x"})
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(StringPool::intern(text)) % 4, 0u) << text;
}

TEST(StringPool, EarlierTextsSurviveNewBlocks)
{
    // Three blocks' worth of distinct texts, some with bytes above 0x7f.
    std::vector<std::string> texts;
    std::vector<const char*> pooled;
    for (int i = 0; i < 12000; ++i) {
        texts.push_back("pool-block-" + std::to_string(i) + (i % 3 ? "" : "-\xe9\xff"));
        pooled.push_back(StringPool::intern(texts.back().c_str()));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_STREQ(pooled[i], texts[i].c_str());
        ASSERT_EQ(StringPool::intern(texts[i].c_str()), pooled[i]);
    }
}

TEST(StringPool, ManyBlocksAndLongTextsBetweenThem)
{
    // Some sixty blocks and several doublings of the index, with texts of
    // their own block now and then, so that the block taking short texts is
    // not always the last one listed.
    std::vector<std::string> texts;
    for (int i = 0; i < 200000; ++i)
        texts.push_back(i % 40000 == 7 ? std::string(StringPool::blockSize + 1 + i, 'L') : "pool-many-" + std::to_string(i));
    std::vector<const char*> pooled;
    for (const std::string& text : texts)
        pooled.push_back(StringPool::intern(text.c_str()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(pooled[i], StringPool::intern(texts[i])) << i;
        ASSERT_STREQ(pooled[i], texts[i].c_str());
    }
}

TEST(StringPool, TextLongerThanABlock)
{
    const std::string before = "pool-long-before";
    const char* small = StringPool::intern(before.c_str());
    const std::string huge(100000, 'h');
    const char* pooled = StringPool::intern(huge.c_str());
    EXPECT_EQ(std::strlen(pooled), huge.size());
    EXPECT_EQ(StringPool::intern(huge.c_str()), pooled);
    const std::string exact(StringPool::blockSize - 1, 'e');
    EXPECT_EQ(std::string(StringPool::intern(exact.c_str())), exact);
    EXPECT_STREQ(StringPool::intern("pool-long-after"), "pool-long-after");
    EXPECT_STREQ(small, "pool-long-before");
}

TEST(StringPool, ViewsAreInternedByTheirOwnBytes)
{
    using namespace std::string_literals;
    const std::string line = "R:pool-view-name >= 1.0";
    const std::string_view name = std::string_view(line).substr(2, 14);
    const char* pooled = StringPool::intern(name);
    EXPECT_STREQ(pooled, "pool-view-name");
    EXPECT_EQ(StringPool::intern("pool-view-name"), pooled);
    EXPECT_EQ(StringPool::intern(std::string_view(line).substr(2, 13)), StringPool::intern("pool-view-nam"));
    EXPECT_EQ(StringPool::intern(std::string_view()), StringPool::intern(""));
    // A NUL ends a pooled text, as it ends the C string it becomes.
    EXPECT_EQ(StringPool::intern("pool-view-nul\0tail"s), StringPool::intern("pool-view-nul"));
}

// Handles stand for the same pooled texts as the pointers intern() gives.
TEST(StringPool, HandlesNameThePooledTexts)
{
    const char* const texts[] = {"pool-handle-a", "pool-handle-b", "", "pool-handle-a-longer"};
    std::vector<std::uint32_t> handles;
    for (const char* text : texts) {
        const std::uint32_t handle = StringPool::handle(text);
        EXPECT_NE(handle, 0u) << text;
        EXPECT_EQ(StringPool::text(handle), StringPool::intern(text)) << text;
        EXPECT_EQ(StringPool::handle(std::string_view(text), TextTable::hash(text)), handle) << text;
        for (std::uint32_t other : handles)
            EXPECT_NE(other, handle) << text;
        handles.push_back(handle);
    }
    // A NUL ends a text, as in intern().
    EXPECT_EQ(StringPool::handle(std::string("pool-handle-a\0tail").c_str()), handles[0]);
}

} // namespace
