#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "packages/package.h"
#include "packages/record_text.h"
#include "support/failure.h"

namespace {

// Makes varied records in the form the writer gives them, so that reading and
// writing one again must give back the very same text.
class RecordMaker {
public:
    explicit RecordMaker(std::uint32_t seed) : random_(seed) {}

    std::string record()
    {
        const std::string name = word("abcdefghijklmnopqrstuvwxyz", 1) + word("abcdefghijklmnopqrstuvwxyz0123456789+._-", 0);
        const bool deb = chance(4);
        const std::string arch = pick({"i386", "x86_64", "noarch", "amd64", "all"});
        std::string text;
        text += "F:" + name + (deb ? "_installed.deb" : "-" + word(versionLetters, 1) + "." + arch + ".rpm") + "\n";
        text += "N:" + name + "\n";
        const bool epoch = chance(2);
        if (epoch)
            text += "E:" + number() + "\n";
        // Behind an epoch the version may hold a colon of its own.
        text += "V:" + versionPart() + (epoch && chance(6) ? ":" + versionPart() : std::string()) + "\n";
        text += "L:" + (chance(3) ? std::string() : versionPart()) + "\n";
        text += "A:" + arch + "\n";
        text += "f:" + number() + "\n";
        text += "s:" + number() + "\n";
        text += "B:" + number() + "\n";
        text += "M:" + (chance(2) ? std::string(32, '0') : word("0123456789abcdef", 32, 32)) + "\n";
        for (int i = below(4); i > 0; --i)
            text += "R:" + (chance(4) ? path() : capability()) + "\n";
        for (int i = below(5); i > 0; --i)
            text += provide();
        for (int i = below(2); i > 0; --i)
            text += "C:" + capability() + "\n";
        for (int i = below(2); i > 0; --i)
            text += "O:" + capability() + "\n";
        return text + "X:\n";
    }

private:
    static constexpr const char* versionLetters = "0123456789abcxyzABZ.+~_";

    int below(int n) { return static_cast<int>(random_() % static_cast<std::uint32_t>(n)); }
    bool chance(int oneIn) { return below(oneIn) == 0; }
    std::string pick(const std::vector<std::string>& choices) { return choices[below(static_cast<int>(choices.size()))]; }

    std::string word(const std::string& letters, int least, int most = 8)
    {
        std::string text(static_cast<std::size_t>(least + below(most - least + 1)), ' ');
        for (char& c : text)
            c = letters[below(static_cast<int>(letters.size()))];
        return text;
    }

    // Up to the largest signed 64-bit number, small ones more often.
    std::string number()
    {
        if (chance(8))
            return "9223372036854775807";
        const std::uint64_t value = (static_cast<std::uint64_t>(random_()) << 32 | random_()) >> below(64);
        return std::to_string(value & 0x7fffffffffffffffu);
    }

    // A version or release part: letters, digits and separators, no '-' or ':'.
    std::string versionPart() { return word("0123456789", 1, 3) + word(versionLetters, 0); }

    std::string version()
    {
        std::string text = versionPart();
        if (chance(3))
            text = std::to_string(below(100)) + ":" + text;
        if (chance(2))
            text += "-" + versionPart();
        return text;
    }

    std::string capability()
    {
        std::string text = pick({"lib" + word("abcxyz", 1) + ".so." + std::to_string(below(9)) + "()(64bit)",
                                 "perl(" + word("ABCXYZ", 1) + "::" + word("Abcxyz", 1) + ")",
                                 "config(" + word("abcxyz", 1) + ")", word("abcxyz0189-_.+", 1)});
        if (chance(2))
            text += pick({" = ", " < ", " <= ", " >= ", " > "}) + version();
        return text;
    }

    std::string path() { return "/" + word("abcxyz", 1) + "/" + word("abcxyz0189-_.", 1); }

    std::string provide()
    {
        if (!chance(2))
            return "P:" + (chance(5) ? path() : capability()) + "\n";
        // A regular file with or without its digest, a directory, a link.
        switch (below(4)) {
        case 0:
            return "P:" + path() + "\nm:33188\n5:" + word("0123456789abcdef", 32, 32) + "\n";
        case 1:
            return "P:" + path() + "\nm:33261\n5:\n";
        case 2:
            return "P:" + path() + "\nm:16877\n5:\n";
        default:
            return "P:" + path() + "\nm:41471\n5:" + word("abcxyz./", 1) + "\n";
        }
    }

    std::mt19937 random_;
};

// The writer skips packages without a type.
std::string typedDump(Package& p)
{
    p.setType('s');
    return test::dumped(p);
}

TEST(PackageRecordRoundTrip, GeneratedRecordsReadAndWriteBackUnchanged)
{
    RecordMaker maker(7);
    for (int i = 0; i < 400; ++i) {
        const std::string record = maker.record();
        SCOPED_TRACE(record);
        std::unique_ptr<Package> first = test::readBack(record);
        ASSERT_NE(first, nullptr);
        const std::string written = typedDump(*first);
        ASSERT_EQ(written, record);
        std::unique_ptr<Package> second = test::readBack(written);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(typedDump(*second), written);
        EXPECT_EQ(second->getVersion().toString(), first->getVersion().toString());
    }
}

} // namespace
