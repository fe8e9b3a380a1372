#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/log_text.h"

namespace {

// Texts of every size, appended across chunk ends, come back as one text in order.
TEST(LogText, AppendsComeBackInOrderAcrossChunks)
{
    const std::size_t chunk = LogText::chunkSize;
    const std::vector<std::size_t> table[] = {
        {},
        {1},
        {chunk - 1, 1, 1},
        {chunk, chunk},
        {3 * chunk + 7},
        {5, 2 * chunk, 0, chunk - 5, 9},
    };
    for (const std::vector<std::size_t>& sizes : table) {
        LogText text;
        std::string expected;
        char next = 'a';
        for (const std::size_t size : sizes) {
            const std::string added(size, next);
            next = next == 'z' ? 'a' : next + 1;
            text << added;
            expected += added;
        }
        EXPECT_EQ(text.str(), expected) << sizes.size() << " appends";
        EXPECT_EQ(text.empty(), expected.empty());
    }
}

TEST(LogText, StrReplacesTheWholeText)
{
    LogText text;
    text << std::string(LogText::chunkSize + 10, 'x') << "tail";
    text.str("new");
    text << "er";
    EXPECT_EQ(text.str(), "newer");
    text.str(std::string());
    EXPECT_TRUE(text.empty());
    EXPECT_EQ(text.str(), "");
    text << static_cast<const char*>(nullptr);
    EXPECT_TRUE(text.empty());
}

} // namespace
