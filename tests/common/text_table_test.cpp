#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/text_table.h"

namespace {

// The texts a table lists must stay in place: the vector is sized once.
std::vector<std::string> textsNumbered(const std::string& stem, int count)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        texts.push_back(stem + std::to_string(i));
    return texts;
}

TEST(TextTable, FindsEveryTextThroughGrowth)
{
    const std::vector<std::string> texts = textsNumbered("text-table-", 100000);
    TextTable table;
    std::size_t capacity = table.capacity();
    int growths = 0;
    for (const std::string& text : texts) {
        ASSERT_EQ(table.find(text, TextTable::hash(text)), nullptr) << text;
        table.insert(text.c_str(), TextTable::hash(text));
        if (table.capacity() != capacity) {
            EXPECT_EQ(table.capacity(), 2 * capacity);
            capacity = table.capacity();
            ++growths;
        }
        ASSERT_LE(4 * table.size(), 3 * table.capacity());
    }
    EXPECT_GT(growths, 5);
    EXPECT_EQ(table.size(), texts.size());
    for (const std::string& text : texts)
        ASSERT_EQ(table.find(text, TextTable::hash(text)), text.c_str()) << text;
    for (const std::string_view absent : {"text-table-", "text-table-100000", "text-table-00", "x"})
        EXPECT_EQ(table.find(absent, TextTable::hash(absent)), nullptr) << absent;
}

TEST(TextTable, TextsWithOneHashAreToldApartByTheirBytes)
{
    // Every text under the same hash: one long run of probes, where only the
    // bytes decide, also for a text that is the head of another.
    const std::vector<std::string> texts = {"", "a", "ab", "abc", "abd", "b", std::string(100, 'a')};
    const std::uint64_t hash = 42;
    TextTable table;
    for (const std::string& text : texts)
        table.insert(text.c_str(), hash);
    for (const std::string& text : texts)
        EXPECT_EQ(table.find(text, hash), text.c_str()) << text;
    EXPECT_EQ(table.find("abcd", hash), nullptr);
    EXPECT_EQ(table.find(std::string(99, 'a'), hash), nullptr);
    EXPECT_EQ(table.find("ab", 43), nullptr) << "another hash probes elsewhere";
}

TEST(TextTable, ManyEqualLowBitsSurviveGrowth)
{
    // Hashes that share their low bits crowd into one run of slots before and
    // after the table doubles.
    const std::vector<std::string> texts = textsNumbered("crowd-", 3000);
    TextTable table;
    for (std::size_t i = 0; i < texts.size(); ++i)
        table.insert(texts[i].c_str(), static_cast<std::uint64_t>(i) << 40);
    for (std::size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(table.find(texts[i], static_cast<std::uint64_t>(i) << 40), texts[i].c_str());
}

TEST(TextTable, HashReadsEveryByte)
{
    // Lengths around the eight-byte words, texts one byte apart.
    std::unordered_set<std::uint64_t> seen;
    int texts = 0;
    for (std::size_t length = 0; length <= 24; ++length) {
        std::string text(length, 'q');
        seen.insert(TextTable::hash(text));
        ++texts;
        for (std::size_t at = 0; at < length; ++at) {
            std::string changed = text;
            changed[at] = 'r';
            seen.insert(TextTable::hash(changed));
            ++texts;
        }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(texts));
    const std::string whole = "name-of-a-package";
    EXPECT_EQ(TextTable::hash(std::string_view(whole).substr(0, 7)), TextTable::hash("name-of"));
}

} // namespace
