#include "sources/package_checksums.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "packages/rpm_package.h"

namespace {

std::string sum(int n)
{
    std::string text = std::to_string(n);
    return std::string(64 - text.size(), 'a') + text;
}

// Enough checksums to fill several storage blocks: the ones stored first must
// still be found, and read back, after later blocks were added.
TEST(PackageChecksumsTest, EveryPackageIsFoundBothWaysAcrossBlocks)
{
    const int count = 3000;
    std::vector<std::unique_ptr<RPMPackage>> packages;
    PackageChecksums checksums;
    for (int n = 0; n < count; ++n) {
        packages.emplace_back(new RPMPackage("p" + std::to_string(n), "1-1"));
        checksums.add(packages.back().get(), n % 2 ? "sha256" : "sha", sum(n));
    }
    for (int n = 0; n < count; ++n) {
        EXPECT_EQ(checksums.find(sum(n)), packages[n].get()) << n;
        PackageChecksums::Checksum found;
        ASSERT_TRUE(checksums.of(packages[n].get(), found)) << n;
        EXPECT_EQ(found.value, sum(n));
        EXPECT_EQ(found.type, n % 2 ? "sha256" : "sha");
    }
    EXPECT_EQ(checksums.find(sum(count)), nullptr);
}

// Two entries of one checksum: the file list's entry belongs to the later one,
// and each keeps its own record for its download. Records added after the
// first lookups are found too.
// The type and value of the package's own record, or "none".
std::string typeOf(PackageChecksums& checksums, const Package* package)
{
    PackageChecksums::Checksum found;
    return checksums.of(package, found) ? std::string(found.type) + ":" + std::string(found.value) : "none";
}

TEST(PackageChecksumsTest, ARepeatedChecksumIsFoundAsTheLaterPackage)
{
    RPMPackage first("a", "1-1");
    RPMPackage second("b", "1-1");
    RPMPackage third("c", "1-1");
    PackageChecksums checksums;
    checksums.add(&first, "sha256", "abc");
    checksums.add(&second, "md5", "abc");
    EXPECT_EQ(checksums.find("abc"), &second);
    EXPECT_EQ(typeOf(checksums, &first), "sha256:abc");
    EXPECT_EQ(typeOf(checksums, &second), "md5:abc");
    EXPECT_EQ(typeOf(checksums, &third), "none");

    checksums.add(&third, "sha1", "abc");
    EXPECT_EQ(checksums.find("abc"), &third);
    EXPECT_EQ(typeOf(checksums, &third), "sha1:abc");
    EXPECT_EQ(typeOf(checksums, &first), "sha256:abc");
}

} // namespace
