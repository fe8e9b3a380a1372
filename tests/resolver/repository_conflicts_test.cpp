#include <gtest/gtest.h>

#include <string>

#include "resolver/fixture_source.h"
#include "support/log_capture.h"

namespace {

using test::addFile;
using test::FixtureSource;
using test::makePackage;

const char* const digestA = "0123456789abcdef0123456789abcdef";
const char* const digestB = "fedcba9876543210fedcba9876543210";

TEST(RepositoryConflictsTest, FileConflictsByContentNameAndArch)
{
    struct Case {
        const char* label;
        const char* secondName;
        const char* secondVersion;
        const char* secondArch;
        const char* secondDigest;
        int secondMode;
        bool conflict;
    };
    const int regular = 0100644;
    const Case cases[] = {
        {"same md5", "other", "1", "x86_64", digestA, regular, false},
        {"different md5", "other", "1", "x86_64", digestB, regular, true},
        {"same name and arch", "first", "2", "x86_64", digestB, regular, false},
        {"same name and version", "first", "1", "i586", digestB, regular, false},
        {"same name, other version and arch", "first", "2", "i586", digestB, regular, true},
    };
    for (const Case& c : cases) {
        Repository repository;
        FixtureSource source(&repository);
        Package* first = makePackage("first", "1", "x86_64");
        addFile(first, "/usr/bin/tool", digestA);
        Package* second = makePackage(c.secondName, c.secondVersion, c.secondArch);
        addFile(second, "/usr/bin/tool", c.secondDigest, c.secondMode);
        source.add(first);
        source.add(second);

        EXPECT_EQ(repository.isConflicting(first, second), c.conflict) << c.label;
        EXPECT_EQ(repository.isConflicting(second, first), c.conflict) << c.label << ", other way";
        EXPECT_EQ(repository.getConflictedBy(first).size(), c.conflict ? 1u : 0u) << c.label;
    }
}

TEST(RepositoryConflictsTest, SharedDirectoriesAndLinksToOneTargetDoNotConflict)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* first = makePackage("first", "1");
    addFile(first, "/usr/share/doc", "", 040755);
    addFile(first, "/usr/lib/libx.so", "libx.so.1", 0120777);
    Package* second = makePackage("second", "1");
    addFile(second, "/usr/share/doc", "", 040755);
    addFile(second, "/usr/lib/libx.so", "libx.so.1", 0120777);
    Package* third = makePackage("third", "1");
    addFile(third, "/usr/lib/libx.so", "libx.so.2", 0120777);
    source.add(first);
    source.add(second);
    source.add(third);

    test::LogCapture log(3);
    EXPECT_FALSE(repository.isConflicting(first, second));
    EXPECT_TRUE(repository.isConflicting(first, third));
    EXPECT_TRUE(repository.isConflicting(third, second));
    EXPECT_NE(log.text().find("Warning: packages conflict by files detected: package first-1.x86_64\n"
                              "  conflict with package third-1.x86_64\n"
                              "  both have file /usr/lib/libx.so with different md5 sum.\n"),
              std::string::npos)
        << log.text();
}

TEST(RepositoryConflictsTest, DeclaredConflictsFollowVersionsAndAreListedOnce)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* mailer = makePackage("mailer", "2");
    mailer->addConflict("oldmail < 3");
    mailer->addConflict("oldmail");
    Package* oldmail = source.add(makePackage("oldmail", "2"));
    Package* newmail = source.add(makePackage("oldmail", "4"));
    oldmail->addProvide("oldmail = 2");
    newmail->addProvide("oldmail = 4");
    source.add(mailer);

    EXPECT_EQ(repository.getConflicts(mailer), (cpkgs_t{oldmail, newmail}));
    EXPECT_EQ(repository.getConflictedBy(oldmail), cpkgs_t{mailer});
    EXPECT_FALSE(repository.isConflicting(oldmail, mailer)) << "declared in one direction only";
}

// The usual way to say "only one provider of this at a time".
TEST(RepositoryConflictsTest, ConflictOnANameOneProvidesKeepsOutOnlyTheOthers)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* exim = source.add(makePackage("exim", "4"));
    exim->addProvide("mail-transport-agent");
    exim->addConflict("mail-transport-agent");
    Package* postfix = source.add(makePackage("postfix", "3"));
    postfix->addProvide("mail-transport-agent");
    postfix->addConflict("mail-transport-agent");

    EXPECT_EQ(repository.getConflicts(exim), cpkgs_t{postfix});
    EXPECT_EQ(repository.getConflicts(postfix), cpkgs_t{exim});
    EXPECT_FALSE(repository.isConflicting(exim, exim));
}

// Versions of one package replace each other: a name they all provide does not
// make them conflict, while the other providers stay out. A conflict on a name
// the package does not provide itself still holds between its versions.
TEST(RepositoryConflictsTest, VersionsOfOnePackageDoNotConflictThroughANameTheyProvide)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* exim = source.add(makePackage("exim", "4"));
    exim->addProvide("mta");
    exim->addConflict("mta");
    cpkgs_t postfix;
    for (const char* version : {"3.4", "3.5", "3.6"}) {
        Package* one = source.add(makePackage("postfix", version, "x86_64", version[2] == '4' ? 's' : 'u'));
        one->addProvide("mta");
        one->addConflict("mta");
        postfix.push_back(one);
    }
    Package* sameVersion = source.add(makePackage("postfix", "3.5", "i686"));
    sameVersion->addProvide("mta");
    Package* strict = source.add(makePackage("strict", "2"));
    strict->addConflict("legacy");
    Package* strictOld = source.add(makePackage("strict", "1"));
    strictOld->addProvide("legacy");

    EXPECT_EQ(repository.getConflicts(postfix[1]), (cpkgs_t{exim, sameVersion}));
    EXPECT_EQ(repository.getConflictedBy(postfix[0]), (cpkgs_t{exim}));
    EXPECT_FALSE(repository.isConflicting(postfix[1], postfix[2]));
    EXPECT_TRUE(repository.isConflicting(exim, postfix[2]));
    EXPECT_TRUE(repository.isConflicting(strict, strictOld));
}

// Whether an obsolete reaches a provider of another name is a fact of the
// machine, given to the repository; a removal placeholder reaches neither way
// (it removes only an installed package of its name).
TEST(RepositoryConflictsTest, ObsoletesThroughProvidesFollowTheSystemFacts)
{
    const struct {
        bool throughProvides;
        bool virtualProviderObsoleted;
    } cases[] = {{true, true}, {false, false}};
    for (const auto& c : cases) {
        SystemFacts facts;
        facts.obsoletesThroughProvides = c.throughProvides;
        Repository repository(facts);
        FixtureSource source(&repository);
        Package* replacement = source.add(makePackage("newlib", "2"));
        replacement->addObsolete("oldlib < 2");
        Package* oldlib = source.add(makePackage("oldlib", "1"));
        oldlib->addProvide("oldlib = 1");
        Package* virtualProvider = source.add(makePackage("compat", "1"));
        virtualProvider->addProvide("oldlib = 1.5");
        Package* sameName = source.add(makePackage("newlib", "1"));
        sameName->addProvide("oldlib = 1");
        const cpkgs_t expected = c.virtualProviderObsoleted ? cpkgs_t{oldlib, virtualProvider} : cpkgs_t{oldlib};

        test::LogCapture log(2);
        EXPECT_EQ(repository.getObsoletedBy(replacement), expected)
            << "through provides " << c.throughProvides << "; a package of the obsoleter's own name is never obsoleted";
        EXPECT_EQ(repository.getObsoleters(oldlib), cpkgs_t{replacement});
        EXPECT_EQ(repository.getObsoleters(virtualProvider).size(), c.virtualProviderObsoleted ? 1u : 0u);
        EXPECT_EQ(log.text().find("Warning: ignore obsolete package compat-1.x86_64 by package newlib-2.x86_64"
                                  " because it not supporting on this system\n")
                      != std::string::npos,
                  !c.virtualProviderObsoleted)
            << log.text();

        // The resolver's trial copies plan by the same facts.
        Repository trial(repository);
        trial.addPackage(makePackage("other", "1"), &source);
        EXPECT_EQ(trial.getObsoletedBy(replacement), expected) << "copy, through provides " << c.throughProvides;

        Package* remover = repository.addRemoverFor("oldlib");
        EXPECT_TRUE(repository.getObsoletedBy(remover).empty())
            << "nothing of the name is installed; through provides " << c.throughProvides;
    }
}

} // namespace
