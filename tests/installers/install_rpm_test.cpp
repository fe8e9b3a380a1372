#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/options.h"
#include "common/tee_log.h"
#include "installers/install_rpm.h"
#include "resolve_fixture.h"

namespace {

const std::string progressText = "Determining the packages that need to be installed.";

class InstallRPMTest : public ::testing::Test, protected test::ResolveFixture {
protected:
    InstallRPMTest() : installer(&env.repository, &tree.manager, nullptr, nullptr)
    {
        installer.system = x86_64();
    }

    InstallRPM installer;
};

TEST_F(InstallRPMTest, BootstrapperFirstThenSelectionThenItsNeeds)
{
    Package* boot = add("boot", "1");
    Package* app = add("app", "1", 'b', {"lib"});
    Package* lib = add("lib", "1", 'u');
    add("other", "1", 'u');
    QmComponent& web = component("web", QmComponent::REQ_INSTALL, {app});
    web.bootstrapperPackages = {boot};

    const cpkgs_t& result = installer.resolveAll();

    EXPECT_EQ(&result, &installer.installList);
    EXPECT_EQ(installer.installList, (cpkgs_t{boot, app, lib}));
    EXPECT_EQ(installer.bootstrapperPackages, (cpkgs_t{boot}));
    EXPECT_EQ(builds.fullLoads, 1);
    EXPECT_TRUE(logged(progressText));
}

// The resolver's arch preference follows the running system handed in.
TEST(InstallRPMChoiceTest, ChoiceOfArchFollowsTheGivenSystem)
{
    struct Case {
        const char* systemArch;
        const char* chosenArch;
    };
    const Case cases[] = {{"x86_64", "x86_64"}, {"i686", "i686"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.systemArch);
        test::ResolveFixture f;
        Package* app = f.add("app", "1", 'b', {"lib"}, 0, "noarch");
        f.add("lib", "1", 'u', {}, 0, "x86_64");
        f.add("lib", "1", 'u', {}, 0, "i686");
        f.component("web", QmComponent::REQ_INSTALL, {app});
        InstallRPM rpm(&f.env.repository, &f.tree.manager, nullptr, nullptr);
        rpm.system = Opsys("Linux", "FedoraCore", "7", c.systemArch, "");

        rpm.resolveAll();

        ASSERT_EQ(rpm.installList.size(), 2u);
        EXPECT_STREQ(rpm.installList[1]->getArch(), c.chosenArch);
    }
}

TEST_F(InstallRPMTest, DisabledMajorUpdatesTakeTheSelectionAsItIs)
{
    Package* boot = add("boot", "1");
    Package* app = add("app", "1", 'b', {"lib"}, 4096);
    add("lib", "1", 'u');
    Package* earlier = add("earlier", "1", 'u');
    component("web", QmComponent::REQ_INSTALL, {app}).bootstrapperPackages = {boot};
    Options::instance().disableMajorUpdates = true;
    installer.downloadSize = 77;
    // Not refused either: the not-empty check belongs to the resolution.
    installer.installList = {earlier};

    installer.resolveAll();

    EXPECT_EQ(installer.installList, (cpkgs_t{earlier, app}));
    EXPECT_TRUE(installer.bootstrapperPackages.empty());
    EXPECT_EQ(installer.downloadSize, 77);
    EXPECT_EQ(builds.fullLoads, 0);
    EXPECT_FALSE(logged(progressText));
}

TEST_F(InstallRPMTest, NothingSelectedGivesAnEmptyListAfterTheProgressStep)
{
    component("web", QmComponent::REQ_LEAVE, {add("app", "1")});
    installer.downloadSize = 77;

    EXPECT_TRUE(installer.resolveAll().empty());

    EXPECT_EQ(installer.downloadSize, 77);
    EXPECT_EQ(builds.fullLoads, 1);
    EXPECT_TRUE(logged(progressText));
}

TEST_F(InstallRPMTest, SecondCallIsAnInternalError)
{
    component("web", QmComponent::REQ_INSTALL, {add("app", "1")});
    installer.resolveAll();
    ASSERT_FALSE(installer.installList.empty());

    try {
        installer.resolveAll();
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.getClass(), error::e_internal);
        EXPECT_NE(e.getText().find("InstallRPM, line "), std::string::npos) << e.getText();
    }
}

// Product-build and system package sizes are truncated to KiB each on its
// own; installed packages and third-party ones do not count.
TEST(InstallRPMSizeTest, DownloadSize)
{
    struct Case {
        const char* name;
        std::int64_t appBytes;
        Package::type_t needType;
        std::int64_t needBytes;
        std::int64_t kib;
    };
    const Case cases[] = {
        {"below a KiB each", 1023, 'u', 1023, 0},
        {"each truncated alone", 1536, 'u', 1536, 2},
        {"build packages add up", 1024, 'b', 2048, 3},
        {"third-party not counted", 2048, 't', 8192, 2},
        {"installed not counted", 2048, 's', 8192, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ResolveFixture f;
        Package* app = f.add("app", "1", 'b', {"need"}, c.appBytes);
        Package* need = f.add("need", "1", c.needType, {}, c.needBytes);
        f.component("web", QmComponent::REQ_INSTALL, {app});
        InstallRPM rpm(&f.env.repository, &f.tree.manager, nullptr, nullptr);
        rpm.system = test::ResolveFixture::x86_64();

        rpm.resolveAll();

        EXPECT_NE(std::find(rpm.installList.begin(), rpm.installList.end(), need), rpm.installList.end());
        EXPECT_EQ(rpm.downloadSize, c.kib);
    }
}

// A build package that only components left alone list is what the resolver
// may still pull in, but as a third-party one that costs no download.
TEST_F(InstallRPMTest, PackagesOfComponentsNotRequestedAreThirdParty)
{
    Package* app = add("app", "1", 'b', {"extra", "shared"}, 1024);
    Package* extra = add("extra", "1", 'b', {}, 8192);
    Package* shared = add("shared", "1", 'b', {}, 2048);
    component("web", QmComponent::REQ_INSTALL, {app, shared});
    component("extras", QmComponent::REQ_LEAVE, {extra, shared});

    installer.resolveAll();

    EXPECT_EQ(extra->getType(), 't');
    EXPECT_EQ(shared->getType(), 'b');
    EXPECT_EQ(app->getType(), 'b');
    EXPECT_EQ(installer.downloadSize, 3);
}

TEST_F(InstallRPMTest, ExplainedFailureGetsTheReport)
{
    component("web", QmComponent::REQ_INSTALL, {add("app", "1", 'b', {"libmissing"})});
    const std::string report = "\n\nThe following could cause the installation failure:\n"
                               "1) app-1.x86_64: No suitable solutions were found\n"
                               "for the \"libmissing\" dependency.\n\n"
                               "2) The dependency for \"libmissing\" required\n"
                               " by the \"app-1.x86_64\" package could not be resolved.\n\n";

    try {
        installer.resolveAll();
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "Unable to install the \"app-1.x86_64\" package." + report + "\n\n");
        EXPECT_EQ(e.getClass(), error::e_dependencies);
        EXPECT_EQ(e.getSupport(), error::su_need);
        EXPECT_TRUE(e.isMarked(error::mark_log));
        EXPECT_FALSE(e.isMarked(error::mark_console));
    }
    EXPECT_EQ(errorreport::bufferText(), "Rpm failed to resolve packages:\nDependency report:\n" + report + "\n");
    EXPECT_EQ(installer.downloadSize, 0);
}

// Without a system the resolver cannot choose between arches: its error has
// no explanation and passes with its text and codes as they were.
TEST_F(InstallRPMTest, UnexplainedFailureKeepsTheError)
{
    Package* app = add("app", "1", 'b', {"lib"}, 0, "noarch");
    add("lib", "1", 'u', {}, 0, "x86_64");
    add("lib", "1", 'u', {}, 0, "i686");
    component("web", QmComponent::REQ_INSTALL, {app});
    installer.system = Opsys("", "", "", "", "");

    try {
        installer.resolveAll();
        FAIL() << "no error";
    } catch (const error& e) {
        EXPECT_EQ(e.getText(), "os_arch is not defined in packages resolver\n");
        EXPECT_EQ(e.getClass(), error::e_internal);
        EXPECT_FALSE(e.isMarked(error::mark_log));
    }
    EXPECT_EQ(errorreport::bufferText(), "Rpm failed to resolve packages:\nDependency report:\n(N/A)\n");
}

TEST_F(InstallRPMTest, MissingLinksAreInternalErrors)
{
    InstallRPM noRepository(nullptr, &tree.manager, nullptr, nullptr);
    InstallRPM noComponents(&env.repository, nullptr, nullptr, nullptr);
    EXPECT_THROW(noRepository.resolveAll(), error);
    EXPECT_THROW(noComponents.resolveAll(), error);
}

// The marking alone, over every kind of place a package can be listed.
TEST(NotCheckedToUpdatesTest, RetypesOnlyBuildPackagesOfComponentsNotRequested)
{
    struct Case {
        const char* name;
        Package::type_t type;
        bool inRequested;
        bool inOther;
        bool inRadioChoice;
        const char* listedVersion;
        const char* listedArch;
        Package::type_t expected;
    };
    const Case cases[] = {
        {"not requested", 'b', false, true, false, "1", "x86_64", 't'},
        {"radio choice not taken", 'b', false, false, true, "1", "x86_64", 't'},
        {"shared with a requested one", 'b', true, true, false, "1", "x86_64", 'b'},
        {"only requested", 'b', true, false, false, "1", "x86_64", 'b'},
        {"not a build package", 'u', false, true, false, "1", "x86_64", 'u'},
        {"other version listed", 'b', false, true, false, "2", "x86_64", 'b'},
        {"other arch listed", 'b', false, true, false, "1", "i686", 'b'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ResolveFixture f;
        Package* package = f.add("pkg", "1", c.type);
        // The tree's entry stands for the descriptor's, matched by name, version and arch.
        Package listed("pkg", c.listedVersion);
        listed.setArch(c.listedArch);
        if (c.inRequested)
            f.component("web", QmComponent::REQ_INSTALL, {&listed});
        if (c.inOther)
            f.component("extras", QmComponent::REQ_LEAVE, {&listed});
        if (c.inRadioChoice) {
            boost::shared_ptr<QmComponent> taken = f.tree.make("a", QmComponent::NOT_INSTALLED);
            boost::shared_ptr<QmComponent> left = f.tree.make("b", QmComponent::NOT_INSTALLED);
            taken->request = QmComponent::REQ_INSTALL;
            left->packages = {&listed};
            f.tree.radio("choice", {taken, left});
        }

        InstallRPM::NotCheckedToUpdates marker(&f.env.repository);
        f.tree.manager.accept(marker);
        marker.finish();

        EXPECT_EQ(package->getType(), c.expected);
    }
}

} // namespace
