#include "resolver/trial_depth.h"


#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "packages/package.h"
#include "resolver/dependency_text.h"

TrialDepth::TrialDepth(const Package* first, const Package* second)
{
    if (Log::traceDepth >= limit) {
        throw error(errkind::dependencies)
            << formatMessage("err_deps_trial_depth", printed(first), printed(second), std::to_string(limit));
    }
    ++Log::traceDepth;
}

TrialDepth::~TrialDepth()
{
    --Log::traceDepth;
}

int TrialDepth::current()
{
    return Log::traceDepth;
}
