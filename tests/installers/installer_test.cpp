#include <gtest/gtest.h>

#include "installers/installer.h"
#include "progress/products_progress.h"

namespace {

class Bare : public Installer {
public:
    Bare() : Installer(nullptr, nullptr, nullptr, nullptr) {}
    cpkgs_t& resolveAll() override { return installList; }
};

TEST(InstallerTest, StartsEmptyWithItsOwnProgress)
{
    Bare installer;
    EXPECT_TRUE(installer.getInstallList().empty());
    EXPECT_EQ(0, installer.downloadSize);
    EXPECT_FALSE(installer.ignoreSystemOnly);
    EXPECT_EQ(installer.productsProgress.get(), ProductsProgress::instance());
}

} // namespace
