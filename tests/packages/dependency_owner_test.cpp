#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "packages/dependency_file.h"
#include "packages/dependency_logical.h"
#include "packages/package.h"

namespace {

// An expression keeps its owner as a short distance when the two lie near each
// other in memory, and through a side table otherwise: every place a package
// and an expression can live must give the owner back.
TEST(DependencyOwner, OwnersAnywhereComeBack)
{
    Package stackOwner("stack-owner", "1");
    std::unique_ptr<Package> poolOwner(new Package("pool-owner", "1"));
    // make_shared takes the memory from the allocator, not from the pool.
    std::shared_ptr<Package> heapOwner = std::make_shared<Package>("heap-owner", "1");
    static Package staticOwner("static-owner", "1");
    const std::vector<Package*> owners = {&stackOwner, poolOwner.get(), heapOwner.get(), &staticOwner};

    for (Package* owner : owners) {
        SCOPED_TRACE(owner->getName());
        DependencyLogical onStack("cap >= 1", owner);
        DependencyPtr inPool(new DependencyLogical("cap", owner));
        DependencyPtr file(new DependencyFile("/bin/sh", 0, "", owner));
        DependencyFile fileOnStack("/bin/sh", 0, "", owner);
        const std::vector<const Dependency*> made = {&onStack, inPool.get(), file.get(), &fileOnStack};
        for (const Dependency* dependency : made)
            EXPECT_EQ(dependency->getOwner(), owner);
        DependencyPtr copy(inPool->clone());
        EXPECT_EQ(copy->getOwner(), owner);
        DependencyPtr fileCopy(file->clone());
        EXPECT_EQ(fileCopy->getOwner(), owner);
    }

    // An owner met again far away is the same one.
    DependencyPtr again(new DependencyLogical("cap", &stackOwner));
    EXPECT_EQ(again->getOwner(), &stackOwner);
    DependencyLogical ownerless("cap", nullptr);
    EXPECT_EQ(ownerless.getOwner(), Dependency::dummyMasterPackage);
}

TEST(DependencyOwner, PackagesOwnTheirLists)
{
    std::unique_ptr<Package> package(new Package("lister", "1"));
    for (int i = 0; i < 50; ++i)
        package->addRequire("req" + std::to_string(i));
    package->addProvide("cap");
    for (unsigned i = 0; const Dependency* d = package->getRequire(i); ++i)
        EXPECT_EQ(d->getOwner(), package.get());
    EXPECT_EQ(package->getProvide(0)->getOwner(), package.get());
    EXPECT_EQ(package->getSelfProvide()->getOwner(), package.get());
}

} // namespace
