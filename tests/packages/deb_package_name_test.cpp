#include <string>

#include <gtest/gtest.h>

#include "packages/deb_package_name.h"

namespace {

TEST(DebPackageNameTest, FollowsDebiansRule)
{
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"libc6", true},
        {"g++", true},
        {"libstdc++6", true},
        {"0ad", true},
        {"xz-utils", true},
        {"python3.11", true},
        {"ab", true},
        {"libx:i386", true},
        {"liby:arm64", true},
        {"gcc-12-base:amd64", true},
        {"a", false},
        {"", false},
        {"-oAPT::Get::Simulate=false", false},
        {"-oDpkg::Pre-Invoke::=touch /tmp/x", false},
        {"--purge", false},
        {"+plus", false},
        {".hidden", false},
        {"Upper", false},
        {"under_score", false},
        {"with space", false},
        {"./local.deb", false},
        {"/tmp/x.deb", false},
        {"name=1.0", false},
        {"name-", true},
        {"libx:", false},
        {"libx:I386", false},
        {"libx:i386:amd64", false},
        {"libx:-o", false},
        {":amd64", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isDebianPackageName(c.name), c.valid) << c.name;
}

} // namespace
