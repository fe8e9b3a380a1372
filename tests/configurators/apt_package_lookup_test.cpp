#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/process_helpers.h"
#include "configurators/apt_fixture.h"
#include "configurators/apt_package_lookup.h"
#include "packages/package.h"
#include "support/failure.h"

namespace {

using test::AptTest;

TEST(AptPackageLookup, CandidateOfThePolicyLines)
{
    struct Case {
        std::vector<std::string> lines;
        const char* candidate;
    } const cases[] = {
        {{"nginx:", "Installed: (none)", "Candidate: 1.22.1-9+deb12u2", "Version table:"}, "1.22.1-9+deb12u2"},
        {{"nginx:", "Installed: (none)", "Candidate: (none)"}, ""},
        {{"a:", "Candidate: 1.0", "b:", "Candidate: 2.0"}, "1.0"},
        {{}, ""},
        {{"N: Unable to locate package x"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(policyCandidate(c.lines), c.candidate) << c.lines.size();
}

TEST_F(AptTest, TheCandidateBecomesASystemPackageFromApt)
{
    stand.setPackagePolicy("nginx:\n  Installed: (none)\n  Candidate: 1.22.1-9+deb12u2\n  Version table:\n");
    setEnv("LC_ALL", "de_DE.UTF-8");
    std::unique_ptr<Package> p(make().lookupPackage("nginx"));
    ASSERT_TRUE(p);
    EXPECT_EQ(std::string(p->getName()), "nginx");
    EXPECT_EQ(p->getVersion().toString(), "1.22.1-9+deb12u2");
    EXPECT_EQ(p->getType(), 'u');
    EXPECT_EQ(p->getFileName(), "package_from_apt_cache");
    EXPECT_EQ(getEnv("LC_ALL"), "C");
    EXPECT_EQ(getEnv("LANG"), "C");
}

TEST_F(AptTest, NoCandidateIsNoPackageAndStillLeavesTheLocaleSet)
{
    stand.setPackagePolicy("nginx:\n  Installed: (none)\n  Candidate: (none)\n");
    unsetEnv("LANG");
    EXPECT_EQ(make().lookupPackage("nginx"), nullptr);
    EXPECT_EQ(getEnv("LC_ALL"), "C");
    EXPECT_EQ(getEnv("LANG"), "C");
}

TEST_F(AptTest, AHostileNameIsOneArgumentAndRunsNothing)
{
    const std::string planted = target.file("planted");
    const std::string name = "x'; touch " + planted + "; echo '$(touch " + planted + ")";
    EXPECT_EQ(make().lookupPackage(name), nullptr);
    EXPECT_FALSE(boost::filesystem::exists(planted));
    EXPECT_EQ(stand.calls(), "apt-cache [policy] [--] [" + name + "]\n");
}

TEST_F(AptTest, AnOptionLikeNameStaysAPackageWord)
{
    // Before "--", apt-cache would take it as a configuration option.
    EXPECT_EQ(make().lookupPackage("-oDir::Etc=/nonexistent"), nullptr);
    EXPECT_EQ(stand.calls(), "apt-cache [policy] [--] [-oDir::Etc=/nonexistent]\n");
}

TEST_F(AptTest, AFailingLookupNamesThePackage)
{
    stand.setExit("apt-cache", 100);
    error raised;
    EXPECT_EQ(test::failureOf([&] { make().lookupPackage("nginx"); }, &raised),
              "Failed to retrieve the information about the nginx package from the apt repository.\n");
    EXPECT_EQ(raised.getClass(), error::e_system);
    EXPECT_EQ(raised.getSupport(), error::su_maybe);
}

} // namespace
