#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "components/tree_fixture.h"
#include "installers/stage_actions.h"
#include "packages/deb_package.h"
#include "resolver/repository.h"
#include "run/installation_steps.h"
#include "support/failure.h"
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

} // namespace
