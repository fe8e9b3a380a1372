// The console wizard and the web interface load the component tree again when
// the operator changes the releases: each load gives the tree of the new
// selection alone, with managers made for it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/build.h"
#include "catalogue/build_manager.h"
#include "catalogue/release.h"
#include "common/error.h"
#include "common/messages.h"
#include "components/component_manager.h"
#include "components/qm_component.h"
#include "params/param_manager.h"
#include "resolver/repository.h"
#include "run/loading_steps.h"
#include "run/run_objects.h"
#include "support/temp_dir.h"
#include "system/file_fetcher.h"
#include "system/opsys.h"

namespace {

const std::string demoDir = std::string(PROJECT_SOURCE_DIR) + "/demo/catalogue";

std::vector<std::string> topNames(const ComponentManager& components)
{
    std::vector<std::string> names;
    for (const ComponentManager::node_ptr& node : components.nodes)
        if (const QmComponent* component = dynamic_cast<const QmComponent*>(node.get()))
            names.push_back(component->name);
    return names;
}

TEST(LoadingSteps, LoadingAgainReplacesTheTreeAndTheManagersOverIt)
{
    Messages::setLocale("en_US");
    const Opsys debian12("Linux", "Debian", "12.11", "x86_64", "");
    test::TempDir target;
    RunObjects run(false);
    run.repository.repository.reset(new Repository());
    run.fetcher.reset(new FileFetcher(demoDir + "/", target.path()));
    run.catalogue.reset(new BuildManager(*run.fetcher, "", debian12));
    run.catalogue->checkFitness(*run.repository.repository, debian12);

    const std::vector<std::string> releases = {"plumwick-1.0", "plumwick-2.0"};
    for (const std::string& release : releases) {
        SCOPED_TRACE(release);
        run.catalogue->unselectAll();
        run.catalogue->selectRelease("plumwick", release);
        try {
            loadComponentTree(*run.catalogue, *run.repository.repository, *run.fetcher, debian12, run.components,
                              run.sources, run.params, run.microUpdates, run.descriptorGuards, run.loaderSources);
        } catch (const error& e) {
            FAIL() << e.getText();
        }

        EXPECT_EQ((std::vector<std::string>{"base", "web", "mail"}), topNames(*run.components));
        EXPECT_EQ(release, run.components->getBaseComponent(std::string())->build->_parent->_id);
        EXPECT_EQ(run.params.get(), ParamManager::instance);
    }
}

} // namespace
