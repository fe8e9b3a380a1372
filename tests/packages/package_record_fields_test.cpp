#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/messages.h"
#include "packages/package.h"
#include "packages/package_record.h"
#include "packages/version.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

// Reads one record from a text of its own.
std::string readOne(const std::string& text, std::unique_ptr<Package>* package = nullptr)
{
    std::string copy = text;
    FILE* stream = fmemopen(&copy[0], copy.size(), "r");
    int lines = 0;
    std::unique_ptr<Package> p;
    const std::string failure = test::failureOf([&] { p.reset(Package::createFromCache(stream, lines)); });
    std::fclose(stream);
    if (package)
        *package = std::move(p);
    return failure;
}

TEST(PackageRecordFields, NothingOfAFailedRecordReachesTheNext)
{
    // Each stream fails half-way; the record after it, from another stream,
    // must be read as if it came first.
    const std::string failing[] = {
        "F:a_1_amd64.deb\nN:a\nE:3\nL:9\nA:amd64\ns:7\nM:d41d8cd98f00b204e9800998ecf8427e\nN:again\n",
        "N:a\nV:1\nP:/bin/a\nm:755\n5:/bin/b\n",
        "N:a\nV:1\nR:" + std::string(5000, 'r') + "\nR:b = 1:\nX:\n",
    };
    for (const std::string& text : failing) {
        SCOPED_TRACE(text);
        EXPECT_NE(readOne(text), "no failure");
        std::unique_ptr<Package> p;
        ASSERT_EQ(readOne("V:2\nP:/bin/c\nm:0\nX:\n", &p), "no failure");
        EXPECT_STREQ(p->getName(), "nameless");
        EXPECT_EQ(p->getVersion().toString(), "2");
        EXPECT_EQ(p->getFileName(), "dummy_filename_nameless-2.rpm");
        EXPECT_STREQ(p->getArch(), "all");
        EXPECT_EQ(p->getSize(), 0);
        EXPECT_EQ(p->getMD5().toHex(), "00000000000000000000000000000000");
        const DependencyFile* c = DependencyFile::cast(p->getProvide(0));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getMode(), 0);
        EXPECT_EQ(c->getDigestText(), "");
    }
}

TEST(PackageRecordFields, BuildLikeTheTagTable)
{
    // The reader's table and createFromTags' map give the same package, the
    // same failure and the same log lines.
    Messages::setLocale("en_US");
    const std::map<char, std::string> tables[] = {
        {{'N', "a"}, {'V', "1.0"}},
        {{'F', "/c/a_1.deb"}, {'N', "a"}, {'E', "2"}, {'V', "1.0"}, {'L', "3"}, {'A', "amd64"}, {'f', "5"},
         {'s', "6"}, {'B', "7"}, {'M', "d41d8cd98f00b204e9800998ecf8427e"}, {'S', "x"}},
        {{'N', ""}, {'V', "1"}, {'L', ""}},
        {{'N', "a"}, {'S', ""}},
        {{'N', "a"}, {'V', "1"}, {'E', "x"}},
        {{'N', "a"}, {'V', "1-2-"}},
        {{'N', "a"}, {'V', "1"}, {'F', "a.tgz"}},
        {{'N', "a"}, {'V', "1"}, {'M', "abc"}},
    };
    for (const std::map<char, std::string>& table : tables) {
        std::map<char, std::string> tags = table;
        RecordFields fields;
        fields['N'] = "stale";
        fields.clear();
        for (const auto& entry : table)
            fields[entry.first] = entry.second;

        std::unique_ptr<Package> fromTags;
        std::unique_ptr<Package> fromFields;
        test::LogCapture log(2);
        const std::string tagsFailure = test::failureOf([&] { fromTags.reset(Package::createFromTags(tags)); });
        const std::string tagsLog = log.text();
        log.clear();
        const std::string fieldsFailure = test::failureOf([&] { fromFields.reset(packageFromFields(fields)); });
        SCOPED_TRACE(tagsFailure);
        EXPECT_EQ(fieldsFailure, tagsFailure);
        EXPECT_EQ(log.text(), tagsLog);
        EXPECT_EQ(fields.table(), tags) << "completed alike";
        ASSERT_EQ(fromFields != nullptr, fromTags != nullptr);
        if (!fromTags)
            continue;
        EXPECT_STREQ(fromFields->getName(), fromTags->getName());
        EXPECT_EQ(fromFields->getVersion().toString(), fromTags->getVersion().toString());
        EXPECT_EQ(fromFields->getFileName(), fromTags->getFileName());
        EXPECT_EQ(fromFields->getArch(), fromTags->getArch());
        EXPECT_EQ(fromFields->getInstallTime(), fromTags->getInstallTime());
        EXPECT_EQ(fromFields->getSize(), fromTags->getSize());
        EXPECT_EQ(fromFields->getBuildTime(), fromTags->getBuildTime());
        EXPECT_EQ(fromFields->getMD5().toHex(), fromTags->getMD5().toHex());
    }
}

// versionReadsBack as plainly as it can be written: print, parse, compare.
bool readsBackPlainly(const Version& v)
{
    if (v.version.empty())
        return false;
    for (const std::string_view part : {std::string_view(v.version), std::string_view(v.release)})
        if (!part.empty() && (std::isspace(static_cast<unsigned char>(part.front())) ||
                              std::isspace(static_cast<unsigned char>(part.back()))))
            return false;
    try {
        const Version again(v.toString());
        return again.hasEpoch == v.hasEpoch && again.epoch == v.epoch && again.version == v.version &&
               again.release == v.release;
    } catch (const error&) {
        return false;
    }
}

TEST(PackageRecordFields, VersionsReadBackAsWhenPrintedAndParsed)
{
    std::mt19937 random(20261213);
    const std::string letters("1a.:- ~\0", 8);
    const std::uint64_t epochs[] = {0, 1, 9223372036854775807ull, 9223372036854775808ull, 18446744073709551615ull};
    Version v("1");
    for (int round = 0; round < 20000; ++round) {
        // The fields are C strings: a NUL drawn here ends the text.
        std::string parts[2] = {std::string(random() % 6, ' '), std::string(random() % 4, ' ')};
        for (std::string& part : parts)
            for (char& c : part)
                c = letters[random() % letters.size()];
        v.version = parts[0];
        v.release = parts[1];
        v.hasEpoch = random() % 2;
        v.epoch = epochs[random() % 5];
        ASSERT_EQ(versionReadsBack(v), readsBackPlainly(v))
            << v.hasEpoch << " " << v.epoch << " '" << v.version << "' '" << v.release << "'";
    }
}

} // namespace
