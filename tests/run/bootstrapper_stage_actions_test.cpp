#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/messages.h"
#include "common/run_record.h"
#include "common/tinybind.h"
#include "components/tree_fixture.h"
#include "installers/installer.h"
#include "resolver/fixture_source.h"
#include "resolver/repository.h"
#include "run/bootstrapper_actions.h"
#include "run/bootstrapper_stage_actions.h"
#include "run/run_record_keeper.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

// A back end whose package step only records itself into the same file as the
// actions, or fails.
class FileRecordingInstaller : public Installer {
public:
    FileRecordingInstaller(Repository* repository, ComponentManager* components, StageActions* actions,
                           const std::string& file_)
        : Installer(repository, components, nullptr, actions), file(file_)
    {
    }
    cpkgs_t& resolveAll() override { return installList; }
    void installPackages(cpkgs_t&, bool) override
    {
        std::ofstream(file, std::ios::app) << "packages\n";
        if (fail)
            throw error(error::e_packages, error::r_again, error::s_broken, error::su_need) << "dpkg said no";
    }
    void downloadPackages(bool) override {}

    std::string file;
    bool fail = false;
};

// The actions of every stage, recording their names; "prep" execution fails
// when asked to.
std::string allActions(bool prepFails)
{
    std::string xml = "<bootstrapper>";
    for (const char* sequence : {"prep", "pkgs", "post"})
        for (const char* stage : {"execute", "commit", "rollback"}) {
            const std::string name = std::string(sequence) + "-" + stage;
            const bool fails = prepFails && name == "prep-execute";
            xml += "<action sequence='" + std::string(sequence) + "' stage='" + stage + "' exec-cmd='echo " + name +
                   " &gt;&gt; \"$RAN\"" + (fails ? "; exit 1" : "") + "'/>";
        }
    return xml + "</bootstrapper>";
}

struct StageCase {
    bool prepFails;
    bool packagesFail;
    const char* message; // id of the error's message, or its text, or "" for success
    const char* ran;
};

class BootstrapperStageActionsTest : public ::testing::TestWithParam<StageCase> {};

TEST_P(BootstrapperStageActionsTest, BackEndRunsTheStagesAroundThePackages)
{
    Messages::setLocale("en_US");
    test::LogCapture log(3);
    test::TempDir dir;
    // The run record goes where the test keeps its files, never into the machine's.
    const std::string recordDirectory = runrecord::directory();
    runrecord::directory() = dir.file("state");
    ::setenv("RAN", dir.file("ran").c_str(), 1);
    test::Tree tree;
    QmComponent& component = tree.add("a", QmComponent::NOT_INSTALLED);
    component.request = QmComponent::REQ_INSTALL;
    component.bootstrapper = makeBootstrapperActions();
    tinybind::Document document = tinybind::Document::fromText(allActions(GetParam().prepFails));
    component.bootstrapper->parseActions(*document.RootElement());

    Repository repository;
    test::FixtureSource source(&repository);
    BootstrapperStageActions actions;
    FileRecordingInstaller installer(&repository, &tree.manager, &actions, dir.file("ran"));
    installer.installList = {source.add(test::makePackage("app", "1.0"))};
    installer.fail = GetParam().packagesFail;

    std::string message;
    try {
        installer.install(false);
    } catch (const error& e) {
        message = e.getText();
    }
    ::unsetenv("RAN");
    RunRecordKeeper::leave();
    runrecord::directory() = recordDirectory;

    const std::string id = GetParam().message;
    const std::string expected = id.compare(0, 4, "err_") == 0 ? Messages::getMessage(id.c_str()) + "\n" : id;
    EXPECT_EQ(expected, message);
    EXPECT_EQ(GetParam().ran, dir.read("ran"));
}

INSTANTIATE_TEST_SUITE_P(
    Stages, BootstrapperStageActionsTest,
    ::testing::Values(StageCase{false, false, "", "prep-execute\nprep-commit\npackages\npost-execute\npost-commit\n"},
                      StageCase{true, false, "err_prep_actions_failed", "prep-execute\nprep-rollback\n"},
                      StageCase{false, true, "dpkg said no\n", "prep-execute\nprep-commit\npackages\npkgs-rollback\n"}));

} // namespace
