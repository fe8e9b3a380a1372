#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build_manager.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/run_record.h"
#include "common/options.h"
#include "components/qm_component.h"
#include "components/tree_fixture.h"
#include "installers/installer.h"
#include "microupdates/micro_update_manager.h"
#include "packages/deb_package.h"
#include "resolver/repository.h"
#include "run/error_report.h"
#include "run/run_record_keeper.h"
#include "support/temp_dir.h"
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

// A back end whose packages fail once the run has recorded its changes.
class FailingInstaller : public Installer {
public:
    FailingInstaller(Repository& repository, ComponentManager& components, Package& package)
        : Installer(&repository, &components, nullptr, nullptr)
    {
        installList.push_back(&package);
    }
    cpkgs_t& resolveAll() override { return installList; }
    void checkPackageSet(const std::vector<std::string>&) override {}
    void install(bool) override
    {
        RunRecordKeeper::begin(*components);
        throw error(errkind::system) << "dpkg: error processing package plumwick-web (--remove)";
    }
};

// A job that fails leaves its product in the record: the pages of the same
// session name it, as a run of this session that did not finish, beside what
// the record held before.
TEST(WebInstallationJob, AFailedJobsLeftoversAreNamedAsUnfinished)
{
    Options::reset();
    test::QuietConsole quiet(0);
    test::TempDir dir;
    const std::string savedRecord = runrecord::directory();
    runrecord::directory() = dir.file("state");
    const std::string savedSender = ErrorReport::senderPath();
    ErrorReport::senderPath() = dir.file("admin/bin/send-error-report");
    RunRecord earlier;
    earlier.products.push_back({"other", "other-1", {"x"}, {}, {}, {"packages"}});
    std::string why;
    ASSERT_TRUE(runrecord::write(earlier, why)) << why;
    runrecord::setFoundAtStart(earlier.products);

    test::Tree tree;
    tree.add("web", QmComponent::INSTALLED, "plumwick").request = QmCompNode::REQ_REMOVE;
    Repository repository;
    DebPackage web("plumwick-web", "2.0-1");
    FailingInstaller installer(repository, tree.manager, web);
    MicroUpdateManager microUpdates(nullptr, &tree.manager);
    EmptyCatalogue catalogue;
    const WebInstallationLinks links{installer, tree.manager, microUpdates, catalogue, repository, {}};
    {
        InstallationJob job([&] { runWebInstallation(links); }, {});
        ASSERT_TRUE(test::waitUntil([&] { return job.finished(); }));
        EXPECT_FALSE(job.succeeded());
    }
    const std::vector<RunRecord::Product> found = runrecord::foundAtStart();
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ("other", found[0].productId);
    EXPECT_EQ("plumwick", found[1].productId);
    EXPECT_EQ(std::vector<std::string>{"web"}, found[1].remove);
    EXPECT_EQ(std::vector<std::string>{"plumwick"}, runrecord::unfinishedHere());

    runrecord::forgetFound({"other", "plumwick"});
    runrecord::setFoundAtStart({});
    runrecord::remove(why);
    runrecord::directory() = savedRecord;
    ErrorReport::senderPath() = savedSender;
    Options::reset();
}

} // namespace
