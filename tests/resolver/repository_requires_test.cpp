#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>

#include "packages/dependency_logical.h"
#include "progress/cancellation.h"
#include "resolver/fixture_source.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

using test::FixtureSource;
using test::makePackage;

std::string requirementsOf(const Package* package)
{
    std::ostringstream out;
    for (unsigned i = 0; const Dependency* r = package->getRequire(i); ++i) {
        out << (i ? "," : "");
        r->print(out);
    }
    return out.str();
}

class RequiresTest : public ::testing::Test {
protected:
    RequiresTest() : source(&repository) { cancellation::reset(); }
    ~RequiresTest() override { cancellation::reset(); }

    Package* add(const std::string& name, const std::string& version, Package::type_t type,
                 std::initializer_list<const char*> provides, std::initializer_list<const char*> requires)
    {
        Package* package = makePackage(name, version, "x86_64", type);
        for (const char* p : provides)
            package->addProvide(p);
        for (const char* r : requires)
            package->addRequire(r);
        return source.add(package);
    }

    Repository repository;
    FixtureSource source;
};

TEST_F(RequiresTest, SelfSatisfiedRequirementDisappearsAndTheNextIsExamined)
{
    Package* lib = add("lib", "1", 'u', {"libc.so"}, {});
    Package* app = add("app", "1", 'u', {"app-cap"}, {"app-cap", "libc.so", "missing"});

    repository.resolveRequires();
    EXPECT_EQ(requirementsOf(app), "libc.so,missing");
    EXPECT_EQ(app->getRequire(0)->getResolver(0)->getOwner(), lib) << "the requirement after the removed one";
    EXPECT_EQ(repository.getRequiredBy(lib), cpkgs_t{app});
    ASSERT_EQ(repository.getUnresolved().count(app), 1u);
    EXPECT_EQ(*repository.getUnresolved().find(app), app->getRequire(1));
}

std::string resolverOwners(const Dependency* requirement)
{
    std::string out;
    for (const Dependency* resolver : requirement->getResolvers())
        out += (out.empty() ? "" : ",") + std::string(resolver->getOwner()->getName());
    return out;
}

// Copies share their packages: the last resolution over a package answers for
// its requirements, and a package that has left the lists keeps what the one
// before gave it.
TEST_F(RequiresTest, APackageThatLeftTheListsKeepsItsResolvers)
{
    Package* lib = add("lib", "1", 's', {"cap", "cap2"}, {});
    Package* app = add("app", "1", 's', {}, {"cap"});
    Package* extra = add("extra", "1", 'u', {}, {"cap", "cap2"});
    repository.resolveRequires();
    EXPECT_EQ(resolverOwners(app->getRequire(0)), "lib");
    EXPECT_EQ(resolverOwners(extra->getRequire(1)), "lib");

    Repository copy(repository);
    copy.keepInstalledOnly();
    FixtureSource other(&copy);
    Package* lib2 = makePackage("lib2", "1");
    lib2->addProvide("cap");
    other.add(lib2);
    copy.resolveRequires();
    EXPECT_EQ(resolverOwners(app->getRequire(0)), "lib,lib2") << "the copy's resolution answers";
    EXPECT_EQ(resolverOwners(extra->getRequire(0)), "lib") << "not in the copy";
    EXPECT_EQ(resolverOwners(extra->getRequire(1)), "lib");
    EXPECT_EQ(extra->getResolution(), 0u) << "its resolvers are its own now";
    EXPECT_NE(app->getResolution(), 0u);
    EXPECT_EQ(copy.getRequiredBy(lib2), cpkgs_t{app});
    EXPECT_EQ(copy.getRequiredBy(lib), cpkgs_t{app});
    // The original was not asked before: it still answers as its own
    // resolution found, which the copy's has replaced for their packages.
    EXPECT_EQ(repository.getRequiredBy(lib), (cpkgs_t{app, extra}));
    EXPECT_TRUE(repository.getRequiredBy(lib2).empty());

    // A change to a list that a resolution gave keeps what it had.
    Dependency* requirement = app->getRequire(0);
    requirement->addResolver(extra->getSelfProvide());
    EXPECT_EQ(resolverOwners(requirement), "lib,lib2,extra");
    requirement->removeResolver(1);
    EXPECT_EQ(resolverOwners(requirement), "lib,extra");
}

TEST_F(RequiresTest, AnotherVersionOfTheSamePackageIsNoAnswer)
{
    add("tool", "2", 'u', {"tool-plugin-api = 2"}, {});
    Package* old = add("tool", "1", 'u', {}, {"tool-plugin-api"});
    test::LogCapture log(1);
    repository.resolveRequires();
    EXPECT_EQ(old->getRequire(0)->getResolver(0), nullptr);
    EXPECT_EQ(repository.getUnresolved().count(old), 1u);
    EXPECT_EQ(log.text(), "Warning: unresolved requires 'tool-plugin-api' from tool-1.x86_64\n");
}

TEST_F(RequiresTest, UnresolvedRecordingDependsOnTypeAndOrder)
{
    struct Case {
        const char* label;
        Package::type_t type;
        std::initializer_list<const char*> requires;
        const char* recorded;  // null: no entry
        int warnings;
    };
    const Case cases[] = {
        {"installed", 's', {"gone"}, nullptr, 1},
        {"offered, two missing", 'u', {"first-missing", "second-missing"}, "first-missing", 2},
        {"offered, resolved", 'b', {"present"}, nullptr, 0},
    };
    for (const Case& c : cases) {
        Repository repository;
        FixtureSource source(&repository);
        Package* provider = makePackage("provider", "1");
        provider->addProvide("present");
        source.add(provider);
        Package* package = makePackage("subject", "1", "x86_64", c.type);
        for (const char* r : c.requires)
            package->addRequire(r);
        source.add(package);

        test::LogCapture log(1);
        repository.resolveRequires();
        std::string text = log.text();
        int warnings = 0;
        for (std::size_t at = 0; (at = text.find("Warning: unresolved", at)) != std::string::npos; ++at)
            ++warnings;
        EXPECT_EQ(warnings, c.warnings) << c.label;
        if (c.recorded) {
            ASSERT_EQ(repository.getUnresolved().count(package), 1u) << c.label;
            std::ostringstream printed;
            (*repository.getUnresolved().find(package))->print(printed);
            EXPECT_EQ(printed.str(), c.recorded) << c.label;
        } else {
            EXPECT_TRUE(repository.getUnresolved().empty()) << c.label;
        }
    }
}

// The package readers keep requirements on the package tool's own
// capabilities that addRequire filters out.
class RawPackage : public Package {
public:
    RawPackage(const std::string& name, const std::string& version) : Package(name, version) {}
    void addRawRequire(const std::string& text) { keepRequire(new DependencyLogical(text, this)); }
};

TEST_F(RequiresTest, PackageToolCapabilityIsNeitherLoggedNorRecorded)
{
    RawPackage* package = new RawPackage("subject", "1");
    package->addRawRequire("rpmlib(PayloadIsXz) <= 5.2-1");
    source.add(package);
    test::LogCapture log(3);
    repository.resolveRequires();
    EXPECT_EQ(log.text().find("Warning"), std::string::npos);
    EXPECT_TRUE(repository.getUnresolved().empty());
    EXPECT_EQ(requirementsOf(package), "rpmlib(PayloadIsXz) <= 5.2-1") << "kept, just not reported";
}

TEST_F(RequiresTest, RequiredByListsEachRequirerOnceAndFollowsChanges)
{
    Package* lib = add("lib", "1", 'u', {"a.so", "b.so"}, {});
    Package* app = add("app", "1", 'u', {}, {"a.so", "b.so"});
    EXPECT_EQ(repository.getRequiredBy(lib), cpkgs_t{app}) << "two requirements, one entry";

    Package* tool = add("tool", "1", 'u', {}, {"b.so"});
    EXPECT_EQ(repository.getRequiredBy(lib), (cpkgs_t{app, tool})) << "an addition makes it rebuild";
}

TEST_F(RequiresTest, RepeatedResolutionForgetsWhatIsNoLongerUnresolved)
{
    Package* app = add("app", "1", 'u', {}, {"late.so"});
    repository.resolveRequires();
    ASSERT_EQ(repository.getUnresolved().count(app), 1u);
    add("late", "1", 'u', {"late.so"}, {});
    repository.resolveRequires();
    EXPECT_TRUE(repository.getUnresolved().empty());
}

TEST_F(RequiresTest, StopDuringRebuildLeavesTheIndexesStale)
{
    Package* lib = add("lib", "1", 'u', {"a.so"}, {});
    Package* app = add("app", "1", 'u', {}, {"a.so"});

    cancellation::requestStop(SIGINT);
    EXPECT_NE(test::failureOf([&] { repository.getRequiredBy(lib); }), "no failure");
    cancellation::reset();

    // Both the provides index and the requirement index are rebuilt in full.
    test::LogCapture log(3);
    EXPECT_EQ(repository.getRequiredBy(lib), cpkgs_t{app});
    EXPECT_NE(log.text().find("Regenerate packages provides cache."), std::string::npos);
    EXPECT_NE(log.text().find("Resolve requires dependencies in repository."), std::string::npos);
}

TEST_F(RequiresTest, StopDuringProvidesRebuildLeavesItStale)
{
    add("lib", "1", 'u', {"a.so"}, {});
    add("lib2", "1", 'u', {"a.so"}, {});
    DependencyLogical wanted("a.so", nullptr);

    cancellation::requestStop(SIGINT);
    EXPECT_NE(test::failureOf([&] { repository.findProviders(&wanted); }), "no failure");
    cancellation::reset();

    int found = 0;
    for (Dependency* provide : repository.findProviders(&wanted))
        found += provide != nullptr;
    EXPECT_EQ(found, 2);
}

} // namespace
