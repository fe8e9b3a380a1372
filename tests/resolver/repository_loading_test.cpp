#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

#include "common/string_pool.h"
#include "progress/cancellation.h"
#include "resolver/fixture_source.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using test::FixtureSource;
using test::makePackage;

// A package-record stream over a text.
class RecordStream {
public:
    explicit RecordStream(const std::string& text) : text_(text)
    {
        file_ = fmemopen(text_.empty() ? nullptr : &text_[0], text_.size(), "r");
    }
    ~RecordStream() { std::fclose(file_); }
    FILE* file() const { return file_; }

private:
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    std::string text_;
    FILE* file_;
};

std::string record(const std::string& name, const std::string& version, const std::string& arch)
{
    return "N:" + name + "\nV:" + version + "\nA:" + arch + "\nX:\n";
}

class AddFromCacheTest : public ::testing::Test {
protected:
    AddFromCacheTest() : first(&repository), second(&repository)
    {
        listed = first.add(makePackage("a", "1", "x86_64", 's'));
        listed->addProvide("a-cap");
        after = first.add(makePackage("z", "1", "x86_64", 's'));
    }

    void read(const std::string& text, Repository::dups_mode_t dups, Source* source)
    {
        RecordStream stream(text);
        repository.addFromCache(stream.file(), 's', dups, source);
    }

    Repository repository;
    FixtureSource first;
    FixtureSource second;
    Package* listed;
    Package* after;
};

TEST_F(AddFromCacheTest, DuplicateRulesDecideBetweenAppendKeepAndReplace)
{
    enum Outcome { APPENDED, KEPT, REPLACED };
    struct Case {
        const char* label;
        std::string text;
        Repository::dups_mode_t dups;
        bool fromFirst;
        Outcome outcome;
    };
    const Case cases[] = {
        {"no test", record("a", "1", "x86_64"), 0, true, APPENDED},
        {"keep", record("a", "1", "x86_64"), 1, true, KEPT},
        {"keep, other arch", record("a", "1", "i586"), 1, true, APPENDED},
        {"keep, other version", record("a", "1.0.1", "x86_64"), 1, true, APPENDED},
        {"same source, from another", record("a", "1", "x86_64"), 2, false, APPENDED},
        {"same source", record("a", "1", "x86_64"), 2, true, REPLACED},
        {"replace", record("a", "1", "x86_64"), 3, false, REPLACED},
        {"any other value replaces", record("a", "1", "x86_64"), 7, false, REPLACED},
    };
    for (const Case& c : cases) {
        Repository repository;
        FixtureSource first(&repository);
        FixtureSource second(&repository);
        Package* listed = first.add(makePackage("a", "1", "x86_64", 's'));
        first.add(makePackage("z", "1", "x86_64", 's'));
        Source* source = c.fromFirst ? static_cast<Source*>(&first) : &second;
        RecordStream stream(c.text);
        repository.addFromCache(stream.file(), 's', c.dups, source);

        const cpkgs_t& list = repository.getPackages();
        switch (c.outcome) {
        case APPENDED:
            ASSERT_EQ(list.size(), 3u) << c.label;
            EXPECT_EQ(list[0], listed) << c.label;
            EXPECT_EQ(list[2]->getSource(), source) << c.label;
            break;
        case KEPT:
            EXPECT_EQ(list.size(), 2u) << c.label;
            EXPECT_EQ(list[0], listed) << c.label;
            break;
        case REPLACED:
            ASSERT_EQ(list.size(), 2u) << c.label;
            EXPECT_NE(list[0], listed) << c.label << ": in place of the old one";
            EXPECT_EQ(list[0]->getSource(), source) << c.label;
            EXPECT_EQ(repository.findByName(listed->getName()), cpkgs_t{list[0]}) << c.label;
            // The replaced package stays readable for whoever still holds it.
            EXPECT_STREQ(listed->getName(), "a") << c.label;
            break;
        }
        EXPECT_EQ(list.back()->getType(), 's') << c.label;
    }
}

TEST_F(AddFromCacheTest, SameSourceRuleLooksPastEqualPackagesOfOtherSources)
{
    // The equal package of the other source comes first in the name index.
    Package* fromSecond = second.add(makePackage("a", "1", "x86_64", 's'));
    read(record("a", "1", "x86_64"), 2, &second);
    const cpkgs_t& list = repository.getPackages();
    ASSERT_EQ(list.size(), 3u) << "replaced, not appended";
    EXPECT_EQ(list[0], listed);
    EXPECT_EQ(list[1], after);
    EXPECT_NE(list[2], fromSecond);
    EXPECT_EQ(list[2]->getSource(), &second);
}

TEST_F(AddFromCacheTest, EqualRecordsInOneStreamAreBothAppended)
{
    read(record("n", "1", "x86_64") + "\n" + record("n", "1", "x86_64"), 1, &first);
    EXPECT_EQ(repository.getPackages().size(), 4u) << "the name index is not patched while reading";
}

TEST_F(AddFromCacheTest, EmptyOrBlankStreamAddsNothingButMakesIndexesStale)
{
    const char* const texts[] = {"", " \n\t\n  "};
    for (const char* text : texts) {
        repository.findNewest("a");
        test::LogCapture log(2);
        read(text, 0, &first);
        EXPECT_EQ(repository.getPackages().size(), 2u);
        repository.findNewest("a");
        EXPECT_EQ(log.text(), " (update package names cache) ") << "[" << text << "]";
    }
}

TEST_F(AddFromCacheTest, BadRecordKeepsWhatWasReadAndItIsFound)
{
    repository.findNewest("a");
    const std::string failure =
        test::failureOf([&] { read(record("b", "2", "noarch") + "N:c\nV:1\nN:c\n", 0, &first); });
    EXPECT_NE(failure, "no failure");
    ASSERT_EQ(repository.getPackages().size(), 3u);
    Package* b = repository.findNewest("b");
    ASSERT_NE(b, nullptr) << "the indexes must see what got in before the failure";
    EXPECT_EQ(b->getSource(), &first);
}

TEST_F(AddFromCacheTest, StopRequestEndsTheReadingBeforeTheNextRecord)
{
    cancellation::requestStop(SIGINT);
    const std::string failure = test::failureOf([&] { read(record("b", "1", "noarch"), 0, &first); });
    cancellation::reset();
    EXPECT_NE(failure, "no failure");
    EXPECT_EQ(repository.getPackages().size(), 2u);
}

TEST_F(AddFromCacheTest, AddingAListedPackageAgainChangesNothing)
{
    repository.findNewest("a");
    test::LogCapture log(2);
    EXPECT_FALSE(repository.addPackage(listed, &second));
    EXPECT_EQ(listed->getSource(), &first);
    EXPECT_EQ(repository.getPackages().size(), 2u);
    repository.findNewest("a");
    EXPECT_EQ(log.text(), "") << "no index made stale";
}

TEST_F(AddFromCacheTest, APackageReadByAnAppendingLoadIsKnownAsListed)
{
    // Appending loads leave the positions to be made on the next need.
    read(record("b", "1", "noarch") + record("c", "1", "noarch"), 0, &first);
    ASSERT_EQ(repository.getPackages().size(), 4u);
    Package* c = repository.getPackages()[3];
    EXPECT_FALSE(repository.addPackage(c, &second));
    EXPECT_FALSE(repository.addPackage(listed, &second));
    EXPECT_EQ(c->getSource(), &first);
    EXPECT_EQ(repository.getPackages().size(), 4u);

    // And a package appended after that is known too.
    read(record("d", "1", "noarch"), 0, &first);
    Package* d = repository.getPackages()[4];
    EXPECT_FALSE(repository.addPackage(d, &second));
    Package* e = makePackage("e", "1", "noarch", 's');
    EXPECT_TRUE(repository.addPackage(e, &second));
    EXPECT_FALSE(repository.addPackage(e, &second));
    EXPECT_EQ(repository.getPackages().size(), 6u);
}

TEST_F(AddFromCacheTest, KeepInstalledOnlyAndRemoveDeletedKeepOrder)
{
    Package* offered = first.add(makePackage("b", "1", "x86_64", 'u'));
    Package* third = first.add(makePackage("c", "1", "x86_64", 's'));
    repository.keepInstalledOnly();
    EXPECT_EQ(repository.getPackages(), (cpkgs_t{listed, after, third}));
    EXPECT_EQ(offered->getType(), 'u') << "dropped, not destroyed";
    EXPECT_EQ(repository.findNewest("b"), nullptr);

    // Taken out of the list, the removed package stays in the name index
    // until something else makes it stale.
    repository.findNewest("z");
    after->setType('z');
    repository.removeDeletedPackages();
    EXPECT_EQ(repository.getPackages(), (cpkgs_t{listed, third}));
    EXPECT_EQ(repository.getDeletedPackages().count(after), 1u);
    EXPECT_EQ(repository.findNewest("z"), after);

    // A withdrawn package may come back.
    EXPECT_TRUE(repository.addPackage(after, &first));
    EXPECT_EQ(repository.getPackages().back(), after);
}

TEST(RepositoryCopyTest, CopySharesPackagesAndOutlivesNothing)
{
    std::unique_ptr<Repository> original(new Repository());
    FixtureSource source(original.get());
    Package* shared = makePackage("a", "1", "x86_64", 's');
    shared->addProvide("a = 1");
    source.add(shared);
    {
        Repository copy(*original);
        Package* remover = copy.addRemoverFor("a");
        EXPECT_EQ(copy.getPackages().size(), 2u);
        EXPECT_EQ(original->getPackages().size(), 1u);
        EXPECT_EQ(copy.findNewest("a"), shared);
        EXPECT_EQ(copy.getObsoletedBy(remover), cpkgs_t{shared});
    }
    // The copy is gone; the package is still the original's.
    EXPECT_STREQ(original->findNewest("a")->getName(), "a");
    source.dropPackages();
}

} // namespace
