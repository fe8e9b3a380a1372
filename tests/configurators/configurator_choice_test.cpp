#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/messages.h"
#include "common/options.h"
#include "components/tree_fixture.h"
#include "configurators/bsd_ports_configurator.h"
#include "configurators/configuration_warning.h"
#include "configurators/configurator_choice.h"
#include "configurators/debian_apt_configurator.h"
#include "configurators/up2date_configurator.h"
#include "configurators/yum_configurator.h"
#include "configurators/zypper_configurator.h"
#include "fake_configurator.h"
#include "packages/deb_package.h"
#include "packages/pkg_package.h"
#include "packages/rpm_package.h"
#include "packages/script_package.h"
#include "progress/cancellation.h"
#include "resolver/repository.h"
#include "sources/source_manager.h"
#include "sources/source_sys_std.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "system/opsys.h"

namespace {

using ::testing::HasSubstr;

// The inputs of one choice besides the system.
struct Inputs {
    bool allowUp2date = true;
    bool repodata = true;
    bool useYum = false;
    // The base component's first package: 'r' rpm, 'd' deb, 'p' port, 's' script.
    char kind = 'r';
    std::string location = "http://updates.example/";
    // The system is registered with the RedHat Network (its systemid exists).
    bool rhnRegistered = false;
    // The root holds a yum and a zypper to check.
    bool yumInstalled = true;
    bool zypperInstalled = true;
};

class ConfiguratorChoiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Messages::setLocale("en_US");
        discardSystemConfigurationWarning();
        upgradeAllPanelComponents = false;
        SourceSysStd::versionFiles().orvane = panelDir.file("version");
    }
    void TearDown() override
    {
        Options& options = Options::instance();
        options.allowUp2date = savedAllowUp2date;
        options.useYum = savedUseYum;
        SourceSysStd::versionFiles() = savedVersionFiles;
        discardSystemConfigurationWarning();
    }

    // "none", "apt", "yum", "up2date", "zypper", "FreeBSD ports", or
    // the error text.
    std::string choose(const Opsys& system, const Inputs& in)
    {
        test::TempDir root;
        boost::filesystem::create_directories(root.file("etc/sysconfig/rhn"));
        boost::filesystem::create_directories(root.file("usr/bin"));
        root.write("etc/localtime", "");
        if (in.rhnRegistered)
            root.write("etc/sysconfig/rhn/systemid", "registered\n");
        if (in.yumInstalled)
            root.write("usr/bin/yum", "#!/bin/sh\n");
        if (in.zypperInstalled)
            root.write("usr/bin/zypper", "#!/bin/sh\n");
        test::Tree tree;
        QmComponent& base = tree.add("base", QmComponent::NOT_INSTALLED);
        base.packages.push_back(package(in.kind));
        Repository repository;
        SourceManager sources(&repository);
        sources.nativePackageManagersSupported = in.repodata;
        Options::instance().allowUp2date = in.allowUp2date;
        Options::instance().useYum = in.useYum;
        try {
            std::unique_ptr<SystemSpecificConfigurator> chosen =
                createSystemConfigurator(&repository, &fetcher, in.location, &tree.manager, &noOverride, &sources,
                                         system, nullptr, root.path());
            if (!chosen)
                return "none";
            if (dynamic_cast<YumConfigurator*>(chosen.get()))
                return "yum";
            if (dynamic_cast<Up2dateConfigurator*>(chosen.get()))
                return "up2date";
            if (dynamic_cast<ZypperConfigurator*>(chosen.get()))
                return "zypper";
            if (dynamic_cast<BSDPortsConfigurator*>(chosen.get()))
                return "FreeBSD ports";
            return dynamic_cast<DebianAPTConfigurator*>(chosen.get()) ? "apt" : "unexpected";
        } catch (const error& e) {
            const std::string text = e.getText();
            return text;
        }
    }

    Package* package(char kind)
    {
        Package* p = kind == 'd'   ? static_cast<Package*>(new DebPackage("core", "1.0"))
                     : kind == 'p' ? static_cast<Package*>(new PkgPackage("core", "1.0"))
                     : kind == 's' ? static_cast<Package*>(new StdPackage("core", "1.0"))
                                   : static_cast<Package*>(new RPMPackage("core", "1.0"));
        owned.emplace_back(p);
        return p;
    }

    test::TempDir panelDir;
    test::TempDir downloads;
    const FileFetcher fetcher{"http://updates.example/products.inf3", downloads.path()};
    const PortsOverride noOverride;
    // The repository's part: components only refer to their packages.
    std::vector<std::unique_ptr<Package> > owned;
    const bool savedAllowUp2date = Options::instance().allowUp2date;
    const bool savedUseYum = Options::instance().useYum;
    const SourceSysStd::VersionFiles savedVersionFiles = SourceSysStd::versionFiles();
};

Opsys os(const std::string& vendor, const std::string& version, const std::string& name = "Linux")
{
    return Opsys(name, vendor, version, "x86_64", "");
}

Inputs with(void (*change)(Inputs&))
{
    Inputs in;
    change(in);
    return in;
}

TEST_F(ConfiguratorChoiceTest, ThePackageManagerFollowsTheSystemAndTheInputs)
{
    const std::string localRefused = Messages::getMessage("err_no_pkg_local_src") + "\n";
    struct Case {
        const char* what;
        Opsys system;
        Inputs in;
        std::string expected;
        bool nativeDisabledLogged;
    } cases[] = {
        {"CentOS 5 stays with rpm", os("CentOS", "5.8"), Inputs(), "none", false},
        {"CentOS 5 with USE_YUM", os("CentOS", "5.8"), with([](Inputs& i) { i.useYum = true; }), "yum", false},
        {"CentOS 4 ignores USE_YUM", os("CentOS", "4.8"), with([](Inputs& i) { i.useYum = true; }), "none", false},
        {"CentOS 6", os("CentOS", "6.3"), Inputs(), "yum", false},
        {"CentOS 6 without repodata", os("CentOS", "6.3"), with([](Inputs& i) { i.repodata = false; }), "none",
         true},
        // Unregistered, up2date is no choice: the letter of "el4" sorts above '5'.
        {"RedHat el4", os("RedHat", "el4"), Inputs(), "yum", false},
        {"RedHat el4 registered", os("RedHat", "el4"), with([](Inputs& i) { i.rhnRegistered = true; }), "up2date",
         false},
        {"RedHat el4 registered without repodata", os("RedHat", "el4"),
         with([](Inputs& i) {
             i.rhnRegistered = true;
             i.repodata = false;
         }),
         "up2date", false},
        {"RedHat el4 registered without up2date allowed", os("RedHat", "el4"),
         with([](Inputs& i) {
             i.rhnRegistered = true;
             i.allowUp2date = false;
         }),
         "yum", false},
        {"RedHat el5 registered", os("RedHat", "el5"), with([](Inputs& i) { i.rhnRegistered = true; }), "yum",
         false},
        {"CentOS el4 registered", os("CentOS", "el4"), with([](Inputs& i) { i.rhnRegistered = true; }), "yum",
         false},
        {"RedHat el4 without repodata", os("RedHat", "el4"), with([](Inputs& i) { i.repodata = false; }), "none",
         true},
        {"CloudLinux of any version", os("CloudLinux", "5.2"), Inputs(), "yum", false},
        {"SuSE 10.3", os("SuSE", "10.3"), Inputs(), "none", false},
        {"SuSE 11.0", os("SuSE", "11.0"), Inputs(), "zypper", false},
        {"SuSE 11.1", os("SuSE", "11.1"), Inputs(), "zypper", false},
        {"SuSE 11.4 without zypper", os("SuSE", "11.4"), with([](Inputs& i) { i.zypperInstalled = false; }),
         Messages::getMessage("err_zypper_not_found") + "\n", false},
        {"a native manager comes before the package kind", os("CentOS", "6.3"),
         with([](Inputs& i) { i.kind = 'd'; }), "yum", false},
        {"Debian", os("Debian", "12"), with([](Inputs& i) { i.kind = 'd'; }), "apt", false},
        {"Ubuntu without repodata", os("Ubuntu", "22.04"),
         with([](Inputs& i) {
             i.kind = 'd';
             i.repodata = false;
         }),
         "apt", true},
        {"Debian with script packages", os("Debian", "12"), with([](Inputs& i) { i.kind = 's'; }), "none", false},
        {"FreeBSD from the network", os("FreeBSD", "7.2", "FreeBSD"), with([](Inputs& i) { i.kind = 'p'; }),
         "FreeBSD ports", false},
        {"FreeBSD from a local path", os("FreeBSD", "7.2", "FreeBSD"),
         with([](Inputs& i) {
             i.kind = 'p';
             i.location = "/mnt/cdrom/";
         }),
         localRefused, false},
    };
    for (const Case& c : cases) {
        test::LogCapture log(2);
        EXPECT_EQ(c.expected, choose(c.system, c.in)) << c.what;
        EXPECT_EQ(c.nativeDisabledLogged,
                  log.text().find("The use of native package managers") != std::string::npos)
            << c.what << ": " << log.text();
    }
}

TEST_F(ConfiguratorChoiceTest, AFreeBsdSourceOnALocalPathIsAUserError)
{
    error e;
    EXPECT_EQ("Installation from local media is not supported under FreeBSD.\n", test::failureOf([&] {
                  test::Tree tree;
                  tree.add("base", QmComponent::NOT_INSTALLED).packages.push_back(package('p'));
                  Repository repository;
                  SourceManager sources(&repository);
                  createSystemConfigurator(&repository, &fetcher, "/var/orvane", &tree.manager, &noOverride,
                                           &sources, os("FreeBSD", "7.2", "FreeBSD"));
              }, &e));
    EXPECT_EQ(error::e_user, e.getClass());
    EXPECT_EQ(error::r_none, e.getReportCode());
    EXPECT_EQ(error::s_stable, e.getState());
    EXPECT_EQ(error::su_need, e.getSupport());
}

TEST_F(ConfiguratorChoiceTest, AnOldPanelOnFreeBsdAsksToUpgradeEveryPanelComponent)
{
    struct Case {
        const char* what;
        const char* versionFile; // null: no panel installed
        Opsys system;
        bool expected;
    } cases[] = {
        {"panel 8.0.1", "8.0.1 FreeBSD 7.2 108120503.14\n", os("FreeBSD", "7.2", "FreeBSD"), true},
        {"panel 8.1.0", "8.1.0 FreeBSD 7.2 109120503.14\n", os("FreeBSD", "7.2", "FreeBSD"), false},
        {"no panel", nullptr, os("FreeBSD", "7.2", "FreeBSD"), false},
        {"ports on another vendor", "8.0.1 FreeBSD 7.2 108120503.14\n", os("DragonFly", "2.0", "FreeBSD"), false},
    };
    for (const Case& c : cases) {
        upgradeAllPanelComponents = false;
        boost::filesystem::remove(panelDir.file("version"));
        if (c.versionFile)
            panelDir.write("version", c.versionFile);
        EXPECT_EQ("FreeBSD ports", choose(c.system, with([](Inputs& i) { i.kind = 'p'; }))) << c.what;
        EXPECT_EQ(c.expected, upgradeAllPanelComponents) << c.what;
    }

    // Once set it stays, whatever later choices find.
    upgradeAllPanelComponents = true;
    boost::filesystem::remove(panelDir.file("version"));
    choose(os("FreeBSD", "7.2", "FreeBSD"), with([](Inputs& i) { i.kind = 'p'; }));
    EXPECT_TRUE(upgradeAllPanelComponents);
}

TEST_F(ConfiguratorChoiceTest, TheKeptWarningGoesOnlyWhenTheInputsChange)
{
    std::vector<std::string> journal;
    test::FakeConfigurator first("first", journal), second("second", journal);
    first.warning = "first warning";
    second.warning = "second warning";
    first.configure();
    second.configure();
    const Opsys debian = os("Debian", "12");
    const Inputs deb = with([](Inputs& i) { i.kind = 'd'; });

    choose(debian, deb);
    EXPECT_EQ("first warning", getSystemConfigurationWarning(first));
    choose(debian, deb);
    EXPECT_EQ("first warning", getSystemConfigurationWarning(second));

    Inputs yum = deb;
    yum.useYum = true;
    choose(debian, yum);
    EXPECT_EQ("second warning", getSystemConfigurationWarning(second));
}

// A failed yum check is logged and run once more; only the second failure
// ends the choice. During a stop the first failure passes on unretried.
TEST_F(ConfiguratorChoiceTest, TheYumCheckRunsOnceMoreAfterAFailureUnlessTheRunStops)
{
    const std::string notFound = Messages::getMessage("err_yum_not_found");
    const Inputs noYum = with([](Inputs& i) { i.yumInstalled = false; });
    {
        test::LogCapture log(2);
        EXPECT_EQ(notFound + "\n", choose(os("CentOS", "6.3"), noYum));
        std::string::size_type first = log.text().find(notFound);
        ASSERT_NE(first, std::string::npos) << log.text();
    }
    {
        test::LogCapture log(2);
        cancellation::requestStop(0);
        try {
            cancellation::checkPoint();
        } catch (const error&) {
        }
        const std::string chosen = choose(os("CentOS", "6.3"), noYum);
        cancellation::reset();
        EXPECT_EQ(notFound + "\n", chosen);
        EXPECT_EQ(log.text().find(notFound), std::string::npos) << log.text();
    }
    test::LogCapture log(2);
    EXPECT_EQ("yum", choose(os("CentOS", "6.3"), Inputs()));
    EXPECT_NE(log.text().find("Notice: seems yum is ready to use."), std::string::npos) << log.text();
}

TEST_F(ConfiguratorChoiceTest, ABaseComponentWithoutPackagesFailsBeforeAnyChoice)
{
    test::Tree tree;
    tree.add("base", QmComponent::NOT_INSTALLED);
    Repository repository;
    SourceManager sources(&repository);
    EXPECT_EQ("There are no packages in the base component.\n", test::failureOf([&] {
                  createSystemConfigurator(&repository, &fetcher, "http://updates.example/", &tree.manager,
                                           &noOverride, &sources, os("Debian", "12"));
              }));
}

} // namespace
