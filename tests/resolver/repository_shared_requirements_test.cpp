#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "resolver/fixture_source.h"

namespace {

using test::FixtureSource;
using test::makePackage;

std::string resolversOf(const Package* package)
{
    std::ostringstream out;
    for (unsigned i = 0; const Dependency* r = package->getRequire(i); ++i) {
        out << (i ? ";" : "");
        r->print(out);
        out << ":";
        for (unsigned j = 0; const Dependency* resolver = r->getResolver(j); ++j)
            out << (j ? "," : "") << resolver->getOwner()->getName();
    }
    return out.str();
}

// Packages that state the same expression share its lookup; what follows
// from it still depends on each package: its own provides, its own name.
// Expressions that differ in relation, version or release only are not
// taken for one another.
TEST(SharedRequirementsTest, EachPackageGetsItsOwnAnswerToASharedExpression)
{
    Repository repository;
    FixtureSource source(&repository);
    Package* provider = makePackage("prov", "1");
    provider->addProvide("cap = 2-1");
    source.add(provider);

    struct Case {
        const char* name;
        const char* provides;  // may be empty
        const char* requires;
        const char* resolved;  // what is left, with resolvers
        bool unresolved;
    };
    const Case cases[] = {
        {"user", "", "cap >= 2", "cap >= 2:prov,self", false},
        {"self", "cap = 3", "cap >= 2", "", false},
        {"prov", "", "cap >= 2", "cap >= 2:self", false},
        {"user2", "", "cap >= 2", "cap >= 2:prov,self", false},
        {"later", "", "cap > 2", "cap > 2:self", false},
        {"exact", "", "cap = 2", "cap = 2:prov", false},
        {"release", "", "cap = 2-2", "cap = 2-2:", true},
        {"older", "", "cap < 2", "cap < 2:", true},
        {"bare", "", "cap", "cap:prov,self", false},
        {"bare2", "", "cap", "cap:prov,self", false},
    };
    cpkgs_t made;
    for (const Case& c : cases) {
        Package* package = makePackage(c.name, "5");
        if (*c.provides)
            package->addProvide(c.provides);
        package->addRequire(c.requires);
        made.push_back(source.add(package));
    }

    repository.resolveRequires();
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(resolversOf(made[i]), cases[i].resolved) << cases[i].name;
        EXPECT_EQ(repository.getUnresolved().count(made[i]), cases[i].unresolved ? 1u : 0u) << cases[i].name;
    }
    EXPECT_EQ(repository.getRequiredBy(provider), (cpkgs_t{made[0], made[3], made[5], made[8], made[9]}));
    EXPECT_EQ(repository.getRequiredBy(made[1]),
              (cpkgs_t{made[0], made[2], made[3], made[4], made[8], made[9]}));
    source.dropPackages();
}

} // namespace
