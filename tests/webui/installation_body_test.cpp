#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build_manager.h"
#include "common/messages.h"
#include "common/options.h"
#include "components/qm_component.h"
#include "components/tree_fixture.h"
#include "installers/installer.h"
#include "microupdates/micro_update_manager.h"
#include "resolver/repository.h"
#include "webui/installation_body.h"
#include "webui/installation_job.h"
#include "webui/job_wait.h"

namespace {

// A back end with nothing to install that notes which later steps ran.
class NothingToInstall : public Installer {
public:
    NothingToInstall(Repository& repository, ComponentManager& components)
        : Installer(&repository, &components, nullptr, nullptr)
    {
    }
    cpkgs_t& resolveAll() override { return installList; }
    void checkPackageSet(const std::vector<std::string>&) override { steps.push_back("checkPackageSet"); }
    void install(bool) override { steps.push_back("install"); }

    std::vector<std::string> steps;
};

class EmptyCatalogue : public BuildManager {};

TEST(WebInstallationJob, NothingToInstallAndNoPatchIsRefusedAsAlreadyInstalled)
{
    Options::reset();
    Options::instance().skipPatch = true;
    test::QuietConsole quiet(0);
    test::Tree tree;
    QmComponent& base = tree.add("base", QmComponent::INSTALLED);
    base.installedVersion = base.availableVersion = "10.5.1";
    Repository repository;
    NothingToInstall installer(repository, tree.manager);
    MicroUpdateManager microUpdates(nullptr, &tree.manager);
    EmptyCatalogue catalogue;
    const WebInstallationLinks links{installer, tree.manager, microUpdates, catalogue, repository, {}};

    {
        InstallationJob job([&] { runWebInstallation(links); }, {});
        ASSERT_TRUE(test::waitUntil([&] { return job.finished(); }));
        EXPECT_FALSE(job.succeeded());
        const std::string refusal = Messages::getMessage("components_allready_installed");
        EXPECT_NE(std::string::npos, job.failureText().find(refusal)) << job.failureText();
        EXPECT_NE(std::string::npos, job.console().readConsoleStart().find("Error: " + refusal));
    }
    EXPECT_TRUE(installer.steps.empty());
    Options::reset();
}

} // namespace
