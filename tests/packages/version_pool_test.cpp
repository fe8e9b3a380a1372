#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "common/error.h"
#include "packages/deb_package.h"
#include "packages/deb_version.h"
#include "packages/package.h"
#include "packages/version_pool.h"

namespace {

TEST(VersionPool, PackagesOfOneTextShareTheirKindsVersion)
{
    std::unique_ptr<Package> a(new Package("pool-a", "4.1-2"));
    std::unique_ptr<Package> b(new Package("pool-b", "4.1-2"));
    std::unique_ptr<DebPackage> debA(new DebPackage("pool-c", "4.1-2"));
    std::unique_ptr<DebPackage> debB(new DebPackage("pool-d", "4.1-2"));

    EXPECT_EQ(&a->getVersion(), &b->getVersion());
    EXPECT_EQ(&debA->getVersion(), &debB->getVersion());
    // The Debian ordering is the kind's own: a Debian package never gets the
    // plain version of the same text, nor the other way round.
    EXPECT_NE(&a->getVersion(), &debA->getVersion());
    EXPECT_EQ(nullptr, dynamic_cast<const DebVersion*>(&a->getVersion()));
    EXPECT_NE(nullptr, dynamic_cast<const DebVersion*>(&debA->getVersion()));
    EXPECT_EQ(&a->getVersion(), VersionPool::get("4.1-2"));
    EXPECT_EQ(&debA->getVersion(), VersionPool::getDebian("4.1-2"));

    // A package that ends leaves the shared version to the others.
    a.reset();
    debA.reset();
    EXPECT_EQ("4.1-2", b->getVersion().toString());
    EXPECT_EQ("4.1-2", debB->getVersion().toString());
}

// Packages of the kinds made from a text refuse an empty one, as before.
TEST(VersionPool, AnEmptyTextMakesNoPackage)
{
    EXPECT_THROW(Package("pool-empty", ""), error);
    EXPECT_THROW(DebPackage("pool-empty", ""), error);
}

// Pooled versions live beside their texts: each object keeps its alignment,
// and a text that makes no version leaves the pool as it was.
TEST(VersionPool, ObjectsAreAlignedAndRefusedTextsLeaveThePoolWorking)
{
    const char* const texts[] = {"1", "1.0-22", "2:7.4.1+dfsg-3", "0.9~rc1", "12"};
    for (const char* text : texts) {
        EXPECT_THROW(VersionPool::get(""), error);
        EXPECT_THROW(VersionPool::getDebian(""), error);
        const Version* plain = VersionPool::get(text);
        const Version* debian = VersionPool::getDebian(text);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(plain) % 8, 0u) << text;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(debian) % 8, 0u) << text;
        EXPECT_EQ(plain->toString(), text);
        EXPECT_EQ(debian->toString(), text);
        EXPECT_EQ(VersionPool::get(text), plain);
        EXPECT_EQ(VersionPool::getDebian(text), debian);
    }
}

// A handle stands for the version get() or getDebian() gives; Debian ones
// carry their mark, plain ones stay below the limit that expressions keep.
TEST(VersionPool, HandlesStandForThePooledVersions)
{
    for (const char* text : {"3.2-1", "1:0.9~rc1-4", "20240101"}) {
        const std::uint32_t plain = VersionPool::handle(text);
        const std::uint32_t debian = VersionPool::debianHandle(text);
        EXPECT_LT(plain, VersionPool::handleLimit) << text;
        EXPECT_NE(debian & VersionPool::debianBit, 0u) << text;
        EXPECT_EQ(VersionPool::at(plain), VersionPool::get(text)) << text;
        EXPECT_EQ(VersionPool::at(debian), VersionPool::getDebian(text)) << text;
        EXPECT_NE(nullptr, dynamic_cast<const DebVersion*>(VersionPool::at(debian))) << text;
        EXPECT_EQ(VersionPool::handle(text), plain) << text;
    }
}

} // namespace
