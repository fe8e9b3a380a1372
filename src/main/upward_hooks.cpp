#include "main/upward_hooks.h"

#include <string>

#include "catalogue/catalogue_hooks.h"
#include "components/component_actions.h"
#include "params/text_substitution.h"
#include "run/bootstrapper_actions.h"
#include "sources/source_sys_std.h"

void installUpwardHooks()
{
    cataloguehooks::stdProductVersion().install(&SourceSysStd::getStdProductVersion);
    componenthooks::makeComponentActions().install(&makeBootstrapperActions);
    cataloguehooks::substituteVariables().install([](const std::string& text) {
        std::string expanded = text;
        substituteVariables(expanded);
        return expanded;
    });
}
