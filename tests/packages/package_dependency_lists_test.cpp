#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "packages/dependency_logical.h"
#include "packages/package.h"
#include "packages/record_text.h"

namespace {

// The four lists share one array, so every test here looks at all four: a
// wrong move shows as an entry in the wrong list, a lost or doubled entry, or
// (under the address checker) a read past the array or a double delete.

typedef Dependency* (Package::*Getter)(unsigned) const;

// "a b c": the entries up to the first null.
std::string listed(const Package& p, Getter get)
{
    std::ostringstream out;
    for (unsigned i = 0; const Dependency* d = (p.*get)(i); ++i) {
        if (i)
            out << ' ';
        d->print(out);
    }
    return out.str();
}

struct Lists {
    std::string requires_;
    std::string provides_;
    std::string conflicts_;
    std::string obsoletes_;
};

void expectLists(const Package& p, const Lists& want, const std::string& label)
{
    EXPECT_EQ(listed(p, &Package::getRequire), want.requires_) << label;
    EXPECT_EQ(listed(p, &Package::getProvide), want.provides_) << label;
    EXPECT_EQ(listed(p, &Package::getConflict), want.conflicts_) << label;
    EXPECT_EQ(listed(p, &Package::getObsolete), want.obsoletes_) << label;
}

// Steps: "R:text", "P:text", "C:text", "O:text" add; "-:n" removes require n.
void apply(Package& p, const std::vector<std::string>& steps)
{
    for (const std::string& step : steps) {
        const std::string text = step.substr(2);
        switch (step[0]) {
        case 'R': p.addRequire(text); break;
        case 'P': p.addProvide(text); break;
        case 'C': p.addConflict(text); break;
        case 'O': p.addObsolete(text); break;
        case '-': {
            const unsigned index = static_cast<unsigned>(std::stoul(text));
            // removeRequire hands the entry back to the caller.
            DependencyPtr taken(p.getRequire(index));
            p.removeRequire(index);
            break;
        }
        default: FAIL() << step;
        }
    }
}

TEST(PackageDependencyLists, InterleavedAddsAndRemovalsKeepEachListInOrder)
{
    const std::vector<std::string> mixed = {"R:a", "P:p1", "R:b", "C:c1", "O:o1", "P:p2", "R:c", "O:o2", "C:c2"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> steps = mixed;
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    };
    struct Case {
        const char* label;
        std::vector<std::string> steps;
        Lists want;
    };
    const Case cases[] = {
        {"interleaved", mixed, {"a b c", "p1 p2", "c1 c2", "o1 o2"}},
        {"remove front", with({"-:0"}), {"b c", "p1 p2", "c1 c2", "o1 o2"}},
        {"remove middle", with({"-:1"}), {"a c", "p1 p2", "c1 c2", "o1 o2"}},
        {"remove end", with({"-:2"}), {"a b", "p1 p2", "c1 c2", "o1 o2"}},
        {"remove past the end", with({"-:3"}), {"a b c", "p1 p2", "c1 c2", "o1 o2"}},
        {"remove all, then add", with({"-:0", "-:0", "-:0", "R:d", "O:o3"}), {"d", "p1 p2", "c1 c2", "o1 o2 o3"}},
        {"later lists first", {"O:o", "C:c", "P:p", "R:r", "P:q", "R:s"}, {"r s", "p q", "c", "o"}},
        {"past the first growth", {"O:o1", "R:a", "R:b", "R:c", "C:c1", "R:d", "-:1", "P:p1", "R:e"},
         {"a c d e", "p1", "c1", "o1"}},
        {"remove from no requires", {"P:p", "-:0"}, {"", "p", "", ""}},
    };
    for (const Case& c : cases) {
        Package p("lists", "1");
        apply(p, c.steps);
        expectLists(p, c.want, c.label);
    }
}

TEST(PackageDependencyLists, ListsBeyondAPoolSlotGrowAndReadBack)
{
    // 100 provides alone are 800 bytes of pointers, more than the pool's largest slot.
    Package p("many", "1");
    std::string requires_;
    std::string provides_;
    for (int i = 0; i < 100; ++i) {
        const std::string n = std::to_string(i);
        p.addProvide("cap-" + n + " = 1");
        provides_ += (i ? " cap-" : "cap-") + n + " = 1";
        if (i % 10 == 0) {
            p.addRequire("req-" + n);
            requires_ += (i ? " req-" : "req-") + n;
        }
    }
    p.addConflict("c");
    p.addObsolete("o");
    expectLists(p, {requires_, provides_, "c", "o"}, "grown");
    EXPECT_EQ(p.getProvide(99)->getOwner(), &p);

    // A record costs one exact allocation on reading; the lists come back whole.
    p.setType('u');
    p.setFileName("many-1.rpm");
    std::unique_ptr<Package> back = test::readBack(test::dumped(p));
    ASSERT_TRUE(back);
    expectLists(*back, {requires_, provides_, "c", "o"}, "read back");
    EXPECT_EQ(back->getProvide(50)->getOwner(), back.get());

    // Growing again after reading moves the exactly sized array.
    back->addRequire("late");
    back->addObsolete("o2");
    apply(*back, {"-:0"});
    expectLists(*back, {requires_.substr(std::string("req-0 ").size()) + " late", provides_, "c", "o o2"},
                "after reading");
}

TEST(PackageDependencyLists, AdoptedListsFollowTheEntriesAlreadyThere)
{
    Package p("adopt", "1");
    apply(p, {"R:a", "P:p", "O:o"});
    Dependency* required[] = {new DependencyLogical("b", &p), new DependencyLogical("c", &p)};
    Dependency* conflicting[] = {new DependencyLogical("x", &p)};
    p.adoptDependencies({required, 2}, {nullptr, 0}, {conflicting, 1}, {nullptr, 0});
    expectLists(p, {"a b c", "p", "x", "o"}, "adopted");
}

// Capabilities of `p` made one after the other until the last `count` lie in
// one run of pool slots, as a record's usually do; the others are freed.
std::vector<Dependency*> madeInOneRun(Package& p, const std::vector<std::string>& texts)
{
    std::vector<DependencyPtr> made;
    for (int tries = 0; tries < 1000; ++tries) {
        made.emplace_back(new DependencyLogical(texts[made.size() % texts.size()], &p));
        if (made.size() < texts.size())
            continue;
        const std::size_t first = made.size() - texts.size();
        bool run = true;
        for (std::size_t k = first + 1; k < made.size(); ++k)
            run = run && reinterpret_cast<char*>(made[k].get()) == reinterpret_cast<char*>(made[k - 1].get()) + sizeof(DependencyLogical);
        if (!run || (first % texts.size()) != 0)
            continue;
        std::vector<Dependency*> kept;
        for (std::size_t k = first; k < made.size(); ++k)
            kept.push_back(made[k].release());
        return kept;
    }
    ADD_FAILURE() << "no run of " << texts.size();
    return {};
}

// A package whose first entries lie in one run keeps no array for them;
// every change afterwards behaves as with one.
TEST(PackageDependencyLists, ListsAdoptedAsOneRunChangeAsAnyOther)
{
    struct Case {
        const char* label;
        std::vector<std::string> steps;
        Lists want;
    };
    const Case cases[] = {
        {"as adopted", {}, {"a b", "p1 p2", "c1", "o1"}},
        {"remove first require", {"-:0"}, {"b", "p1 p2", "c1", "o1"}},
        {"remove last require", {"-:1"}, {"a", "p1 p2", "c1", "o1"}},
        {"add to each", {"R:r", "P:p3", "C:c2", "O:o2"}, {"a b r", "p1 p2 p3", "c1 c2", "o1 o2"}},
        {"grow past the first room", {"O:o2", "O:o3", "O:o4", "R:r", "P:p3", "-:0"},
         {"b r", "p1 p2 p3", "c1", "o1 o2 o3 o4"}},
    };
    for (const Case& c : cases) {
        Package p("run", "1");
        const std::vector<Dependency*> run = madeInOneRun(p, {"a", "b", "p1", "p2", "c1", "o1"});
        ASSERT_EQ(run.size(), 6u);
        p.adoptDependencies({run.data(), 2}, {run.data() + 2, 2}, {run.data() + 4, 1}, {run.data() + 5, 1});
        EXPECT_TRUE(p.listsInOneRun()) << c.label;
        EXPECT_EQ(p.getProvide(1)->getOwner(), &p);
        apply(p, c.steps);
        EXPECT_EQ(p.listsInOneRun(), c.steps.empty()) << c.label;
        expectLists(p, c.want, c.label);
    }

    // Entries out of order, or not side by side, take an array.
    Package p("apart", "1");
    std::vector<Dependency*> run = madeInOneRun(p, {"a", "b"});
    ASSERT_EQ(run.size(), 2u);
    p.adoptDependencies({run.data() + 1, 1}, {run.data(), 1}, {nullptr, 0}, {nullptr, 0});
    EXPECT_FALSE(p.listsInOneRun());
    expectLists(p, {"b", "a", "", ""}, "out of order");
}

} // namespace
