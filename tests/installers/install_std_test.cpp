#include <gtest/gtest.h>

#include <string>

#include "common/error.h"
#include "common/options.h"
#include "common/tee_log.h"
#include "installers/install_std.h"
#include "resolve_fixture.h"

namespace {

const std::string progressText = "Determining the packages that need to be installed.";

class InstallStdTest : public ::testing::Test, protected test::ResolveFixture {
protected:
    InstallStdTest() : installer(&env.repository, &tree.manager, nullptr, nullptr) { installer.system = x86_64(); }

    InstallStd installer;
};

// No bootstrapper packages, no check of what the list held, no retyping of
// other components' packages.
TEST_F(InstallStdTest, AppendsTheSelectionAndItsNeeds)
{
    Package* boot = add("boot", "1");
    Package* earlier = add("earlier", "1", 'u');
    Package* app = add("app", "1", 'b', {"extra"}, 2048);
    Package* extra = add("extra", "1", 'b', {}, 1024);
    component("web", QmComponent::REQ_INSTALL, {app}).bootstrapperPackages = {boot};
    component("extras", QmComponent::REQ_LEAVE, {extra});
    installer.installList = {earlier};

    installer.resolveAll();

    EXPECT_EQ(installer.installList, (cpkgs_t{earlier, app, extra}));
    EXPECT_TRUE(installer.bootstrapperPackages.empty());
    EXPECT_EQ(extra->getType(), 'b');
    EXPECT_EQ(installer.downloadSize, 3);
    EXPECT_TRUE(logged(progressText));
}

TEST_F(InstallStdTest, NothingSelectedReadsTheSourcesOnly)
{
    component("web", QmComponent::REQ_LEAVE, {add("app", "1")});
    installer.downloadSize = 77;

    EXPECT_TRUE(installer.resolveAll().empty());

    EXPECT_EQ(installer.downloadSize, 77);
    EXPECT_EQ(builds.fullLoads, 1);
    EXPECT_FALSE(logged(progressText));
}

TEST_F(InstallStdTest, MajorUpdatesOptionIsNotConsulted)
{
    Package* app = add("app", "1", 'b', {"lib"});
    Package* lib = add("lib", "1", 'u');
    component("web", QmComponent::REQ_INSTALL, {app});
    Options::instance().disableMajorUpdates = true;

    installer.resolveAll();

    EXPECT_EQ(installer.installList, (cpkgs_t{app, lib}));
}

TEST_F(InstallStdTest, ResolverFailurePassesUnchanged)
{
    component("web", QmComponent::REQ_INSTALL, {add("app", "1", 'b', {"libmissing"})});
    installer.downloadSize = 77;

    try {
        installer.resolveAll();
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.getClass(), error::e_dependencies);
        EXPECT_EQ(e.getText().find("The following could cause"), std::string::npos) << e.getText();
        EXPECT_FALSE(e.isMarked(error::mark_log));
    }
    EXPECT_EQ(errorreport::bufferText(), "");
    EXPECT_EQ(installer.downloadSize, 77);
}

} // namespace
