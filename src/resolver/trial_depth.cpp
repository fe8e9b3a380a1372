#include "resolver/trial_depth.h"

#include <sstream>

#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "packages/package.h"

namespace {

std::string text(const Package* package)
{
    std::ostringstream out;
    out << *package;
    return out.str();
}

} // namespace

TrialDepth::TrialDepth(const Package* first, const Package* second)
{
    if (Log::traceDepth >= limit) {
        throw error(errkind::dependencies)
            << formatMessage("err_deps_trial_depth", text(first), text(second), std::to_string(limit));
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
