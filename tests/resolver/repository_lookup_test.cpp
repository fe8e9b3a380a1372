#include <gtest/gtest.h>

#include <string>

#include "common/string_pool.h"
#include "packages/dependency_logical.h"
#include "resolver/fixture_source.h"
#include "support/log_capture.h"

namespace {

using test::FixtureSource;
using test::makePackage;

const char* name(const char* text)
{
    return StringPool::intern(text);
}

TEST(RepositoryLookupTest, EmptyRepositoryAnswersNothing)
{
    Repository repository;
    Package outsider("outsider", "1");
    DependencyLogical capability("anything >= 1", nullptr);
    test::LogCapture log(3);

    EXPECT_TRUE(repository.findByName(name("a")).empty());
    EXPECT_EQ(repository.findNewest("a"), nullptr);
    EXPECT_EQ(repository.findBest("a", Package::Predicate()), nullptr);
    EXPECT_EQ(repository.findInstalled(name("a")), nullptr);
    EXPECT_EQ(repository.find(name("a"), Version("1"), "x86_64"), nullptr);
    EXPECT_TRUE(repository.findProviders(&capability).empty());
    EXPECT_TRUE(repository.getRequiredBy(&outsider).empty());
    EXPECT_TRUE(repository.getConflicts(&outsider).empty());
    EXPECT_TRUE(repository.getConflictedBy(&outsider).empty());
    EXPECT_FALSE(repository.isConflicting(&outsider, &outsider));
    EXPECT_TRUE(repository.getObsoletedBy(&outsider).empty());
    EXPECT_TRUE(repository.getObsoleters(&outsider).empty());
    EXPECT_TRUE(repository.getUnresolved().empty());
    EXPECT_EQ(repository.getPkgVersionFromSystemDirectly("a"), "");
}

// Three builds of "tool": 1.0 installed, 2.0 offered twice (two arches), 1.5
// offered; and one installed "tool" of another name to stay out of the way.
class HighestVersionTest : public ::testing::Test {
protected:
    HighestVersionTest() : source(&repository)
    {
        installedOld = source.add(makePackage("tool", "1.0", "x86_64", 's'));
        offeredFirst = source.add(makePackage("tool", "2.0", "x86_64", 'u'));
        offeredSecond = source.add(makePackage("tool", "2.0", "i586", 'b'));
        source.add(makePackage("tool", "1.5", "x86_64", 's'));
        source.add(makePackage("toolbox", "9.0", "x86_64", 's'));
    }

    Repository repository;
    FixtureSource source;
    Package* installedOld;
    Package* offeredFirst;
    Package* offeredSecond;
};

class TypeIs : public Package::Predicate {
public:
    explicit TypeIs(Package::type_t type_) : type(type_) {}
    bool operator()(const Package* package) const override { return package->getType() == type; }

private:
    Package::type_t type;
};

TEST_F(HighestVersionTest, NewestAndBestKeepTheFirstOfEqualVersions)
{
    EXPECT_EQ(repository.findByName(name("tool")).size(), 4u);
    EXPECT_EQ(repository.findNewest("tool"), offeredFirst);
    EXPECT_EQ(repository.findBest("tool", TypeIs('b')), offeredSecond);
    EXPECT_EQ(repository.findBest("tool", TypeIs('t')), nullptr);
    EXPECT_EQ(repository.findNewest("tool")->getVersion().toString(), "2.0");
}

TEST_F(HighestVersionTest, FindInstalledLooksOnlyAtInstalledPackages)
{
    Package* installed = repository.findInstalled(name("tool"));
    ASSERT_NE(installed, nullptr);
    EXPECT_EQ(installed->getVersion().toString(), "1.5") << "2.0 is offered, not installed";
    EXPECT_EQ(repository.findInstalled(name("toolbox"))->getName(), name("toolbox"));
    EXPECT_EQ(repository.findInstalled(name("too")), nullptr);
}

TEST_F(HighestVersionTest, FindNeedsNameVersionAndArch)
{
    struct Case {
        const char* version;
        const char* arch;
        Package* expected;
    };
    const Case cases[] = {
        {"2.0", "i586", offeredSecond},
        {"2.0", "x86_64", offeredFirst},
        {"1.0", "x86_64", installedOld},
        {"1.0", "i586", nullptr},
        {"3.0", "x86_64", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(repository.find(name("tool"), Version(c.version), c.arch), c.expected) << c.version << c.arch;
}

TEST_F(HighestVersionTest, AdditionMakesTheNextQueryRebuildTheNameIndex)
{
    test::LogCapture log(2);
    repository.findNewest("tool");
    EXPECT_EQ(log.text(), " (update package names cache) ");
    log.clear();
    repository.findNewest("tool");
    EXPECT_EQ(log.text(), "") << "fresh index, no rebuild";

    Package* newer = source.add(makePackage("tool", "3.0"));
    EXPECT_EQ(repository.findNewest("tool"), newer);
    EXPECT_EQ(log.text(), " (update package names cache) ");
}

TEST(RepositoryLookupTest, ProvidersAreFoundByNameWithoutVersionTest)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* old = makePackage("libfoo", "1");
    old->addProvide("foo.so = 1");
    Package* current = makePackage("libfoo", "2");
    current->addProvide("foo.so = 2");
    current->addProvide("bar.so");
    source.add(old);
    source.add(current);

    DependencyLogical wanted("foo.so >= 2", nullptr);
    int count = 0;
    int matching = 0;
    for (Dependency* provide : repository.findProviders(&wanted)) {
        ++count;
        if (wanted.matches(provide)) {
            ++matching;
            EXPECT_EQ(provide->getOwner(), current);
        }
    }
    EXPECT_EQ(count, 2);
    EXPECT_EQ(matching, 1);
}

} // namespace
