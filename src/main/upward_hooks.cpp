#include "main/upward_hooks.h"

#include <string>

#include "catalogue/catalogue_hooks.h"
#include "components/component_actions.h"
#include "params/text_substitution.h"
#include "run/bootstrapper_actions.h"
#include "run/self_upgrade.h"
#include "run/feedback.h"
#include "sources/source_sys_std.h"

void installUpwardHooks()
{
    componenthooks::allowFeedback().install(&Feedback::setProductAllowsReports);
    cataloguehooks::stdProductVersion().install(&SourceSysStd::getStdProductVersion);
    componenthooks::makeComponentActions().install(&makeBootstrapperActions);
    cataloguehooks::requiredInstallerCheck().install(&SelfUpgrade::check_required_QM_version);
    cataloguehooks::substituteVariables().install([](const std::string& text) {
        std::string expanded = text;
        substituteVariables(expanded);
        return expanded;
    });
}
