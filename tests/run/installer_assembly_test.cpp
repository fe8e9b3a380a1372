#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/messages.h"
#include "components/tree_fixture.h"
#include "configurators/dummy_configurator.h"
#include "installers/install_rpm.h"
#include "installers/install_std.h"
#include "packages/deb_package.h"
#include "packages/rpm_package.h"
#include "packages/script_package.h"
#include "resolver/repository.h"
#include "run/installer_assembly.h"
#include "support/failure.h"
#include "system/opsys.h"

namespace {

// A configurator with a back end of its own.
class OwnBackEnd : public auto_configurator::DummyConfigurator {
public:
    explicit OwnBackEnd(Repository* repository) : repository(repository) {}
    Installer* createInstaller(ComponentManager* components) override
    {
        made = new InstallStd(repository, components, this, nullptr);
        return made;
    }
    Repository* repository;
    Installer* made = nullptr;
};

class InstallerAssemblyTest : public ::testing::Test {
protected:
    void SetUp() override { Messages::setLocale("en_US"); }

    // The tree's base component with one package of `kind` ('r' rpm, 's' script, 'd' deb, 0 none).
    void base(char kind)
    {
        QmComponent& component = tree.add("base", QmComponent::NOT_INSTALLED);
        Package* p = nullptr;
        if (kind == 'r')
            p = new RPMPackage("core", "1.0");
        else if (kind == 's')
            p = new StdPackage("core", "1.0");
        else if (kind == 'd')
            p = new DebPackage("core", "1.0");
        if (p) {
            owned.emplace_back(p);
            component.packages.push_back(p);
        }
    }

    std::unique_ptr<Installer> make(SystemSpecificConfigurator* configurator)
    {
        return createInstaller(&repository, &tree.manager, configurator, nullptr, centos);
    }

    const Opsys centos{"Linux", "CentOS", "5.8", "x86_64", ""};
    Repository repository;
    test::Tree tree;
    std::vector<std::unique_ptr<Package> > owned;
};

TEST_F(InstallerAssemblyTest, WithoutABackEndOfItsOwnTheBasePackageDecides)
{
    const struct {
        char kind;
        const char* expected;
    } cases[] = {{'r', "rpm"}, {'s', "std"}, {'d', "none"}};
    for (const auto& c : cases) {
        tree.manager.nodes.clear();
        base(c.kind);
        auto_configurator::DummyConfigurator dummy;
        for (SystemSpecificConfigurator* configurator : {static_cast<SystemSpecificConfigurator*>(nullptr),
                                                         static_cast<SystemSpecificConfigurator*>(&dummy)}) {
            std::unique_ptr<Installer> installer = make(configurator);
            const std::string kind = !installer                                  ? "none"
                                     : dynamic_cast<InstallRPM*>(installer.get()) ? "rpm"
                                     : dynamic_cast<InstallStd*>(installer.get()) ? "std"
                                                                                  : "other";
            EXPECT_EQ(c.expected, kind) << c.kind;
            if (installer) {
                EXPECT_EQ(configurator, installer->configurator) << c.kind;
                EXPECT_EQ("CentOS", installer->system.vendor()) << c.kind;
            }
        }
    }
}

TEST_F(InstallerAssemblyTest, TheConfiguratorsOwnBackEndComesFirstWithoutLookingAtTheBase)
{
    // A base component without packages would fail if it were asked.
    base(0);
    OwnBackEnd configurator(&repository);
    std::unique_ptr<Installer> installer = make(&configurator);
    EXPECT_EQ(configurator.made, installer.get());
    EXPECT_EQ("CentOS", installer->system.vendor());
}

TEST_F(InstallerAssemblyTest, ABaseComponentWithoutPackagesFails)
{
    base(0);
    EXPECT_EQ("There are no packages in the base component.\n", test::failureOf([&] { make(nullptr); }));
}

} // namespace
