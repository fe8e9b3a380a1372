#include "main/upward_hooks.h"

#include <string>

#include "catalogue/catalogue_hooks.h"
#include "components/component_actions.h"
#include "microupdates/mu_command_record.h"
#include "params/text_substitution.h"
#include "run/bootstrapper_actions.h"
#include "run/self_upgrade.h"
#include "run/feedback.h"
#include "run/run_record_keeper.h"
#include "sources/source_sys_std.h"

void installUpwardHooks()
{
    componenthooks::allowFeedback().install(&Feedback::setProductAllowsReports);
    cataloguehooks::stdProductVersion().install(&SourceSysStd::getStdProductVersion);
    componenthooks::makeComponentActions().install(&makeBootstrapperActions);
    mucommandrecord::isDone().install(&RunRecordKeeper::isDone);
    mucommandrecord::doneNote().install(&RunRecordKeeper::doneNote);
    mucommandrecord::markDone().install(&RunRecordKeeper::actionDone);
    cataloguehooks::requiredInstallerCheck().install(&SelfUpgrade::check_required_QM_version);
    cataloguehooks::substituteVariables().install([](const std::string& text) {
        std::string expanded = text;
        substituteVariables(expanded);
        return expanded;
    });
}
