#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "components/tree_fixture.h"
#include "installers/installer.h"
#include "installers/stage_actions.h"
#include "catalogue/build_manager.h"
#include "microupdates/micro_update_manager.h"
#include "packages/deb_package.h"
#include "progress/cancellation.h"
#include "resolver/repository.h"
#include "run/error_report.h"
#include "run/installation_steps.h"
#include "support/failure.h"
#include "support/temp_dir.h"
#include "system/opsys.h"

namespace {

class NoActions : public StageActions {
public:
    bool performStageActions(ComponentManager&, const std::string&) override { return true; }
    void performPkgsFailureActions(ComponentManager&) override {}
};

// Without a configurator, a deb base package has no back end of its own: the
// run cannot go on, and says so rather than handing on a null back end.
TEST(InstallationSteps, NoFittingBackEndIsAnInternalError)
{
    Messages::setLocale("en_US");
    Repository repository;
    test::Tree tree;
    DebPackage core("core", "1.0");
    tree.add("base", QmComponent::NOT_INSTALLED).packages.push_back(&core);
    NoActions actions;
    const Opsys debian12("Linux", "Debian", "12", "x86_64", "");
    error failure(errkind::user);

    EXPECT_EQ("No installer back end fits the product's packages.\n",
              test::failureOf([&] { createRunInstaller(repository, tree.manager, nullptr, actions, debian12); },
                              &failure));
    EXPECT_EQ(error::e_internal, failure.getClass());
}

// A back end that notes whether the packages were touched.
class NotingInstaller : public Installer {
public:
    NotingInstaller(Repository& repository, ComponentManager& components)
        : Installer(&repository, &components, nullptr, nullptr)
    {
    }
    cpkgs_t& resolveAll() override { return installList; }
    void install(bool) override { steps.push_back("install"); }

    std::vector<std::string> steps;
};

class EmptyCatalogue : public BuildManager {};

// A stop that arrives while the error-report sender is set up is raised there
// and swallowed with the set-up's failure; after it no check point throws any
// more, so without a look of its own the run would install everything.
TEST(InstallationSteps, AStopRaisedBeforeThePackagesInstallsNothing)
{
    Messages::setLocale("en_US");
    test::TempDir dir;
    const std::string savedSender = ErrorReport::senderPath();
    ErrorReport::senderPath() = dir.file("admin/bin/send-error-report");
    Repository repository;
    test::Tree tree;
    NotingInstaller installer(repository, tree.manager);
    MicroUpdateManager microUpdates(nullptr, &tree.manager);
    EmptyCatalogue catalogue;
    cancellation::requestStop(SIGINT);
    test::failureOf([] { cancellation::checkPoint(); });
    ASSERT_TRUE(cancellation::isStopped());

    error failure(errkind::internal);
    EXPECT_EQ(Messages::getMessage("user_canceled") + "\n",
              test::failureOf([&] { installResolvedRun(installer, microUpdates, catalogue, repository, false); },
                              &failure));
    EXPECT_EQ(error::e_user, failure.getClass());
    EXPECT_TRUE(installer.steps.empty());
    cancellation::reset();
    ErrorReport::senderPath() = savedSender;
}

} // namespace
