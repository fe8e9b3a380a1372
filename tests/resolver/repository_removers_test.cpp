#include <gtest/gtest.h>

#include "resolver/fixture_source.h"
#include "support/log_capture.h"

namespace {

using test::FixtureSource;
using test::makePackage;

// Packages as the readers give them: each provides its own name and version.
Package* withSelf(Package* package)
{
    package->addProvide(std::string(package->getName()) + " = " + package->getVersion().toString());
    return package;
}

// A remover stands for taking the installed package of its name off the
// system: offered versions and other providers of the name stay untouched.
TEST(RepositoryRemoversTest, OnePlaceholderPerNameObsoletingOnlyTheInstalledPackageOfTheName)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* old = source.add(withSelf(makePackage("mta", "1", "x86_64", 's')));
    Package* newer = source.add(withSelf(makePackage("mta", "2", "x86_64", 'u')));
    Package* compat = makePackage("mta-compat", "1", "x86_64", 's');
    compat->addProvide("mta");
    source.add(compat);
    source.add(withSelf(makePackage("other", "1")));

    // The indexes are fresh: the placeholder goes into them directly.
    repository.getObsoletedBy(old);
    repository.findProviders(old->getProvide(0));
    test::LogCapture log(3);
    Package* remover = repository.addRemoverFor("mta");
    EXPECT_EQ(repository.addRemoverFor("mta"), remover);
    EXPECT_EQ(repository.getPackages().size(), 5u) << "the list grows once";
    EXPECT_EQ(repository.getPackages().back(), remover);

    EXPECT_STREQ(remover->getName(), "dummy_obsoleter_mta");
    EXPECT_EQ(remover->getVersion().toString(), "0.0");
    EXPECT_EQ(remover->getType(), 'd');
    EXPECT_EQ(remover->getFileName(), "dummy_remover_for_mta");
    EXPECT_EQ(remover->getSource(), nullptr);
    EXPECT_EQ(repository.getObsoletedBy(remover), cpkgs_t{old});
    EXPECT_EQ(repository.getObsoleters(old), cpkgs_t{remover});
    EXPECT_TRUE(repository.getObsoleters(newer).empty()) << "an offered version is no removal";
    EXPECT_TRUE(repository.getObsoleters(compat).empty()) << "an installed provider of the name is another package";
    EXPECT_EQ(log.text(), "addRemoverFor: add package for obsolete mta\n") << "no index rebuilt";
}

TEST(RepositoryRemoversTest, PlaceholderIsFoundOnceTheIndexesAreRebuilt)
{
    Repository repository;
    FixtureSource source(&repository);
    source.add(withSelf(makePackage("mta", "1", "x86_64", 's')));
    Package* remover = repository.addRemoverFor("mta");
    EXPECT_EQ(repository.findNewest("dummy_obsoleter_mta"), remover);
    EXPECT_EQ(repository.getObsoletedBy(remover).size(), 1u) << "one entry, whether rebuilt or added";
}

} // namespace
