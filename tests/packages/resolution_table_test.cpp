// Resolutions are numbered and freed with their last holder; a requirement
// that a resolution answers for reads it through its owner, and keeps what it
// read when its list changes or its owner moves on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "packages/dependency_logical.h"
#include "packages/package.h"
#include "packages/resolution_table.h"

namespace {

// Answers every requirement with the same provides.
class FixedAnswer : public ResolverSource {
public:
    FixedAnswer(std::vector<Dependency*> resolvers_, bool* freed_) : resolvers(std::move(resolvers_)), freed(freed_) {}
    ~FixedAnswer() override { *freed = true; }
    ResolverList resolversOf(const Dependency*) const override
    {
        return ResolverList(resolvers.data(), resolvers.size(), sizeof(Dependency*));
    }

private:
    std::vector<Dependency*> resolvers;
    bool* freed;
};

std::string ownersOf(const Dependency& requirement)
{
    std::string out;
    for (const Dependency* resolver : requirement.getResolvers())
        out += (out.empty() ? "" : ",") + std::string(resolver->getOwner()->getName());
    return out;
}

TEST(ResolutionTable, TheLastHolderFreesAResolutionAndItsNumberComesBack)
{
    bool freed = false;
    const std::uint32_t id = ResolutionTable::add(std::make_unique<FixedAnswer>(std::vector<Dependency*>{}, &freed));
    ASSERT_NE(id, 0u);
    EXPECT_EQ(ResolutionTable::holders(id), 1u);
    {
        Package first("rt-first", "1");
        Package second("rt-second", "1");
        first.useResolution(id);
        second.useResolution(id);
        first.useResolution(id);  // held once however often
        EXPECT_EQ(ResolutionTable::holders(id), 3u);
        ResolutionTable::release(id);
        second.useResolution(0);
        EXPECT_EQ(ResolutionTable::holders(id), 1u);
        EXPECT_FALSE(freed);
        EXPECT_NE(ResolutionTable::get(id), nullptr);
    }
    // The package's end was the last hold.
    EXPECT_TRUE(freed);
    EXPECT_EQ(ResolutionTable::get(id), nullptr);
    EXPECT_EQ(ResolutionTable::holders(id), 0u);

    bool freedToo = false;
    const std::uint32_t next = ResolutionTable::add(std::make_unique<FixedAnswer>(std::vector<Dependency*>{}, &freedToo));
    EXPECT_EQ(next, id);
    ResolutionTable::release(next);
    EXPECT_TRUE(freedToo);
    // 0 is none: ignored.
    ResolutionTable::acquire(0);
    ResolutionTable::release(0);
    EXPECT_EQ(ResolutionTable::get(0), nullptr);
}

TEST(ResolutionTable, ARequirementReadsItsOwnersResolutionUntilItsListChanges)
{
    Package lib("rt-lib", "1");
    Package other("rt-other", "1");
    Package user("rt-user", "1");
    DependencyLogical fromLib("rt-cap", &lib);
    DependencyLogical fromOther("rt-cap", &other);
    DependencyLogical extra("rt-cap", &other);
    bool freed = false;
    const std::uint32_t id =
        ResolutionTable::add(std::make_unique<FixedAnswer>(std::vector<Dependency*>{&fromLib, &fromOther}, &freed));

    struct Case {
        const char* label;
        void (*change)(Dependency& requirement, Dependency* extra);
        const char* owners;  // after the change
        bool fromResolution;  // whether the resolution still answers
    };
    const Case cases[] = {
        {"as resolved", [](Dependency&, Dependency*) {}, "rt-lib,rt-other", true},
        {"one added", [](Dependency& r, Dependency* x) { r.addResolver(x); }, "rt-lib,rt-other,rt-other", false},
        {"first removed", [](Dependency& r, Dependency*) { r.removeResolver(0); }, "rt-other", false},
        {"past the end removed", [](Dependency& r, Dependency*) { r.removeResolver(2); }, "rt-lib,rt-other", true},
        {"cleared", [](Dependency& r, Dependency*) { r.clearResolvers(); }, "", false},
        {"kept apart", [](Dependency& r, Dependency*) { r.keepResolversApart(); }, "rt-lib,rt-other", false},
    };
    user.useResolution(id);
    for (const Case& c : cases) {
        DependencyLogical requirement("rt-cap", &user);
        EXPECT_EQ(ownersOf(requirement), "") << c.label << ": nothing before a resolution answers";
        requirement.useOwnersResolution();
        c.change(requirement, &extra);
        EXPECT_EQ(ownersOf(requirement), c.owners) << c.label;
        EXPECT_EQ(requirement.getResolver(1) != nullptr, std::string(c.owners).find(',') != std::string::npos)
            << c.label;
        // Whatever the resolution answers changes with it; a list of its own does not.
        user.useResolution(0);
        EXPECT_EQ(ownersOf(requirement), c.fromResolution ? "" : c.owners) << c.label << ", owner moved on";
        user.useResolution(id);
    }
    user.useResolution(0);
    ResolutionTable::release(id);
    EXPECT_TRUE(freed);
}

} // namespace
