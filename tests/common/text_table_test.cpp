#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/text_table.h"

namespace {

// A table over texts that stay in place (the vector is filled once), each
// handed in as its place plus one; counts how often the table reads a text.
struct Listed {
    explicit Listed(std::vector<std::string> all) : texts(std::move(all)), table(&textOf, this) {}
    Listed(const Listed&) = delete;
    Listed& operator=(const Listed&) = delete;

    static const char* textOf(const void* owner, std::uint32_t handle)
    {
        const Listed* listed = static_cast<const Listed*>(owner);
        ++listed->reads;
        return listed->texts.at(handle - 1).c_str();
    }

    void insert(std::size_t at, std::uint32_t hash) { table.insert(static_cast<std::uint32_t>(at + 1), hash); }

    const std::vector<std::string> texts;
    mutable int reads = 0;
    TextTable table;
};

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
    Listed listed(textsNumbered("text-table-", 100000));
    TextTable& table = listed.table;
    std::size_t capacity = table.capacity();
    int growths = 0;
    for (std::size_t i = 0; i < listed.texts.size(); ++i) {
        const std::string& text = listed.texts[i];
        ASSERT_EQ(table.find(text, TextTable::hash(text)), nullptr) << text;
        const int readsBefore = listed.reads;
        listed.insert(i, TextTable::hash(text));
        ASSERT_EQ(listed.reads, readsBefore) << "listing and growing go by the hashes alone";
        if (table.capacity() != capacity) {
            EXPECT_EQ(table.capacity(), 2 * capacity);
            capacity = table.capacity();
            ++growths;
        }
        ASSERT_LE(4 * table.size(), 3 * table.capacity());
    }
    EXPECT_GT(growths, 5);
    EXPECT_EQ(table.size(), listed.texts.size());
    for (const std::string& text : listed.texts)
        ASSERT_EQ(table.find(text, TextTable::hash(text)), text.c_str()) << text;
    for (const std::string_view absent : {"text-table-", "text-table-100000", "text-table-00", "x"})
        EXPECT_EQ(table.find(absent, TextTable::hash(absent)), nullptr) << absent;
}

TEST(TextTable, TextsWithOneHashAreToldApartByTheirBytes)
{
    // Every text under the same hash: one long run of probes, where only the
    // bytes decide, also for a text that is the head of another.
    Listed listed({"", "a", "ab", "abc", "abd", "b", std::string(100, 'a')});
    const std::uint32_t hash = 42;
    for (std::size_t i = 0; i < listed.texts.size(); ++i)
        listed.insert(i, hash);
    for (const std::string& text : listed.texts)
        EXPECT_EQ(listed.table.find(text, hash), text.c_str()) << text;
    EXPECT_EQ(listed.table.find("abcd", hash), nullptr);
    EXPECT_EQ(listed.table.find(std::string(99, 'a'), hash), nullptr);
    EXPECT_EQ(listed.table.find("ab", 43), nullptr) << "another hash probes elsewhere";
}

TEST(TextTable, ReadsATextOnlyWhereTheHashesAgree)
{
    // All start at slot 0 and fill one run; a lookup walks the whole run.
    Listed listed(textsNumbered("run-", 200));
    for (std::size_t i = 0; i < listed.texts.size(); ++i)
        listed.insert(i, static_cast<std::uint32_t>(i) << 20);
    listed.reads = 0;
    EXPECT_EQ(listed.table.find("run-absent", 999u << 20), nullptr);
    EXPECT_EQ(listed.reads, 0);
    EXPECT_EQ(listed.table.find("run-199", 199u << 20), listed.texts[199].c_str());
    EXPECT_EQ(listed.reads, 1);
}

TEST(TextTable, ManyEqualLowBitsSurviveGrowth)
{
    // Hashes that share their low bits crowd into one run of slots before and
    // after the table doubles.
    Listed listed(textsNumbered("crowd-", 3000));
    for (std::size_t i = 0; i < listed.texts.size(); ++i)
        listed.insert(i, static_cast<std::uint32_t>(i) << 20);
    for (std::size_t i = 0; i < listed.texts.size(); ++i)
        ASSERT_EQ(listed.table.find(listed.texts[i], static_cast<std::uint32_t>(i) << 20), listed.texts[i].c_str());
}

TEST(TextTable, HashReadsEveryByte)
{
    // Lengths around the eight-byte words, texts one byte apart.
    std::unordered_set<std::uint32_t> seen;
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
