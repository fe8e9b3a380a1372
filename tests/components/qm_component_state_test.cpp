#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "component_fixture.h"
#include "support/failure.h"
#include "support/log_capture.h"

namespace {

typedef QmComponent C;

TEST(QmComponentStateTest, PredicatesMarksAndStatusWords)
{
    struct Case {
        int mode;
        bool micro;
        int request;
        int seen;
        bool installed, installedNew, installedOlder, willBeInstalled, removed, notInstalled;
        char mark;
        const char* status;
    } cases[] = {
        {C::NOT_INSTALLED, false, C::REQ_LEAVE, C::NOT_INSTALLED, false, false, false, false, false, true, ' ', "install"},
        {C::NOT_INSTALLED, false, C::REQ_INSTALL, C::NOT_INSTALLED, false, true, false, true, false, false, '*', "install"},
        {C::NOT_INSTALLED, false, C::REQ_REMOVE, C::NOT_INSTALLED, false, false, false, false, false, true, 'X', "install"},
        {C::OLDER_INSTALLED, false, C::REQ_LEAVE, C::OLDER_INSTALLED, true, false, true, true, false, false, ' ', "upgrade"},
        {C::OLDER_INSTALLED, false, C::REQ_UNSPECIFIED, C::OLDER_INSTALLED, true, false, true, true, false, false, ' ', "upgrade"},
        {C::OLDER_INSTALLED, false, C::REQ_INSTALL, C::OLDER_INSTALLED, true, true, false, true, false, false, '*', "upgrade"},
        {C::OLDER_INSTALLED, false, C::REQ_REMOVE, C::OLDER_INSTALLED, true, false, false, false, true, true, 'X', "upgrade"},
        {C::INSTALLED, false, C::REQ_LEAVE, C::INSTALLED, true, false, false, true, false, false, '=', "up2date"},
        {C::INSTALLED, false, C::REQ_INSTALL, C::INSTALLED, true, false, false, true, false, false, '=', "up2date"},
        {C::INSTALLED, false, C::REQ_REMOVE, C::INSTALLED, true, false, false, false, true, true, 'X', "up2date"},
        // A pending micro-update makes an up-to-date component an upgrade candidate.
        {C::INSTALLED, true, C::REQ_LEAVE, C::OLDER_INSTALLED, true, false, true, true, false, false, ' ', "upgrade"},
        {C::INSTALLED, true, C::REQ_INSTALL, C::OLDER_INSTALLED, true, true, false, true, false, false, '*', "upgrade"},
        {C::NOT_AVAILABLE, false, C::REQ_INSTALL, C::NOT_AVAILABLE, false, false, false, false, false, false, '!', "error"},
        {C::NOT_AVAILABLE, false, C::REQ_LEAVE, C::NOT_AVAILABLE, false, false, false, false, false, true, '!', "error"},
        {C::NOT_AVAILABLE, true, C::REQ_LEAVE, C::NOT_AVAILABLE, false, false, false, false, false, true, '!', "error"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QmComponent> comp = test::component("core", c.mode);
        comp->microUpdateAvailable = c.micro;
        comp->request = c.request;
        std::string what = "mode " + std::to_string(c.mode) + (c.micro ? " with micro-update" : "") +
                           ", request " + std::to_string(c.request);
        EXPECT_EQ(c.seen, comp->getInstallMode()) << what;
        EXPECT_EQ(c.installed, comp->isInstalled()) << what;
        EXPECT_EQ(c.installedNew, comp->willBeInstalledNew()) << what;
        EXPECT_EQ(c.installedOlder, comp->willBeInstalledOlder()) << what;
        EXPECT_EQ(c.willBeInstalled, comp->willBeInstalled()) << what;
        EXPECT_EQ(c.removed, comp->willBeRemoved()) << what;
        EXPECT_EQ(c.notInstalled, comp->willBeNotInstalled()) << what;
        EXPECT_EQ(c.mark, comp->getMark()) << what;
        EXPECT_EQ(c.status, comp->getStatusName()) << what;
    }
}

TEST(QmComponentStateTest, UncheckedInstallModeIsAnInternalError)
{
    std::unique_ptr<QmComponent> comp = test::component("core", C::NOT_CHECKED);
    const std::function<void()> reads[] = {
        [&] { comp->getInstallMode(); },      [&] { comp->isInstalled(); },
        [&] { comp->willBeInstalled(); },     [&] { comp->willBeNotInstalled(); },
        [&] { comp->willBeInstalledOlder(); }, [&] { comp->getStatusName(); },
        [&] { comp->getMark(); },             [&] { comp->getInstalledVersion(); },
        [&] { comp->setInstall(); },          [&] { comp->setRemove(); },
        [&] { comp->willBeInstalledNew(); },
    };
    for (const std::function<void()>& read : reads) {
        error e;
        test::failureOf(read, &e);
        EXPECT_EQ(error::e_internal, e.getClass());
    }
    EXPECT_EQ(C::REQ_LEAVE, comp->request);

    // Removal is decided by the request before the install mode is read.
    EXPECT_FALSE(comp->willBeRemoved());
    comp->request = C::REQ_REMOVE;
    EXPECT_EQ('X', comp->getMark());
}

TEST(QmComponentStateTest, ConstructionStartsUncheckedAndLeaving)
{
    std::vector<KeyPackageSection> keys(1);
    keys[0].positive.push_back("base/core-pkg");
    QmComponent comp(test::buildOf("panel"), "core", "Core part", "qv", keys);
    EXPECT_EQ(C::NOT_CHECKED, comp.installMode);
    EXPECT_EQ(C::REQ_LEAVE, comp.request);
    EXPECT_FALSE(comp.required);
    EXPECT_FALSE(comp.microUpdateAvailable);
    EXPECT_FALSE(comp.legacy);
    EXPECT_FALSE(comp.isComponent1);
    EXPECT_TRUE(comp.uninstallSupport);
    EXPECT_EQ(nullptr, comp.radioGroup);
    EXPECT_EQ(nullptr, comp.bootstrapper);
    EXPECT_TRUE(comp.lazyAddonBuild.expired());
    EXPECT_EQ("qv", comp.environment);
    ASSERT_EQ(1u, comp.keyPackages.size());
    EXPECT_EQ("base/core-pkg", comp.keyPackages[0].positive.at(0));
    EXPECT_EQ("Core part", comp.getDescription());

    error e;
    test::failureOf([] { QmComponent(boost::shared_ptr<Build>(), "core", "Core", "", {}); }, &e);
    EXPECT_EQ(error::e_internal, e.getClass());
}

TEST(QmComponentStateTest, FullNameCarriesTheProductWhenThereIsOne)
{
    EXPECT_EQ("panel/core", test::component("core", C::INSTALLED, "panel")->getFullName());
    EXPECT_EQ("core", test::component("core", C::INSTALLED, "")->getFullName());
    EXPECT_EQ("", test::component("core", C::INSTALLED, "")->getProductId());
}

TEST(QmComponentStateTest, AddonLinkReadsAsNoneOnceTheBuildIsReleased)
{
    std::unique_ptr<QmComponent> comp = test::component("core", C::INSTALLED);
    {
        boost::shared_ptr<Build> addon = test::buildOf("addon");
        comp->lazyAddonBuild = addon;
        EXPECT_EQ(addon, comp->lazyAddonBuild.lock());
    }
    EXPECT_FALSE(comp->lazyAddonBuild.lock());
}

TEST(QmComponentStateTest, MicroUpdateIsLoggedAndMakesAnUpgrade)
{
    // A build no release owns yet: only the component is marked.
    std::unique_ptr<QmComponent> comp = test::component("core", C::INSTALLED, "");
    test::LogCapture log(3);
    comp->setMicroUpdateAvailable();
    EXPECT_EQ("DEBUG: QmComponent::setMicroUpdateAvailable: core have microupdate\n", log.text());
    EXPECT_TRUE(comp->microUpdateAvailable);
    EXPECT_EQ("upgrade", comp->getStatusName());
    EXPECT_EQ(C::INSTALLED, comp->installMode);
}

} // namespace
