#include <memory>

#include <gtest/gtest.h>

#include "components/component_actions.h"
#include "main/upward_hooks.h"
#include "run/bootstrapper_actions.h"

namespace {

TEST(ComponentActionsHookTest, ComponentsGetTheRunsInstallActions)
{
    componenthooks::makeComponentActions().install(nullptr);
    EXPECT_FALSE(componenthooks::makeComponentActions()());

    installUpwardHooks();
    std::unique_ptr<ComponentActions> actions = componenthooks::makeComponentActions()();
    EXPECT_NE(nullptr, dynamic_cast<BootstrapperActions*>(actions.get()));

    componenthooks::makeComponentActions().install(nullptr);
}

} // namespace
