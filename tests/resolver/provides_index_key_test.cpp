#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"
#include "resolver/provides_index.h"

namespace {

// Capability names and the parts of file paths come from one pool of texts:
// a capability and a file whose base name is the same text, or two files of
// one base name in other directories, are still different keys.
TEST(ProvidesIndexKeyTest, SharedTextsDoNotMakeKeysEqual)
{
    Package owner("owner", "1");
    std::vector<DependencyPtr> made;
    made.emplace_back(new DependencyLogical("bash", &owner));
    made.emplace_back(new DependencyFile("/bin/bash", 0100755, "", &owner));
    made.emplace_back(new DependencyFile("/usr/bin/bash", 0100755, "", &owner));
    made.emplace_back(new DependencyLogical("bash = 5", &owner));
    made.emplace_back(new DependencyFile("bash", 0100755, "", &owner));
    ProvidesIndex index(1);
    for (const DependencyPtr& d : made)
        index.insert(d.get());

    struct Case {
        DependencyPtr probe;
        std::vector<Dependency*> found;
    };
    Case cases[] = {
        {DependencyPtr(new DependencyLogical("bash >= 1", nullptr)), {made[0].get(), made[3].get()}},
        {DependencyPtr(new DependencyFile("/bin/bash", 0, "", nullptr)), {made[1].get()}},
        {DependencyPtr(new DependencyFile("/usr/bin/bash", 0, "", nullptr)), {made[2].get()}},
        {DependencyPtr(new DependencyFile("bash", 0, "", nullptr)), {made[4].get()}},
        {DependencyPtr(new DependencyFile("/bin/", 0, "", nullptr)), {}},
    };
    for (const Case& c : cases) {
        std::vector<Dependency*> found(index.find(c.probe.get()), index.end());
        EXPECT_EQ(found, c.found) << c.probe->getName();
        // Each entry hands out its provide's expression (0 for a file) without a visit to it.
        for (ProvidesIndex::const_iterator p = index.find(c.probe.get()); p != index.end(); ++p)
            EXPECT_EQ(p.expression(), (*p)->getExpression()) << (*p)->getName();
    }
}

} // namespace
