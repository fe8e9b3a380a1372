#include "webui/web_server_end.h"

#include "common/error_kinds.h"
#include "common/messages.h"

error webServerEndError(const std::string& how, SessionJobOutcome job)
{
    const std::string ended = "The web server ended unexpectedly (" + how + ").";
    if (job == SessionJobOutcome::none) {
        error e(errkind::system_retry);
        e << ended;
        return e;
    }
    // A finished installation left its changes: no state line may call the
    // system untouched. A failed one may have left some of them.
    const bool succeeded = job == SessionJobOutcome::succeeded;
    error e(error::e_system, error::r_again, succeeded ? 0 : int(error::s_unsure), error::su_maybe);
    e << Messages::getMessage(succeeded ? "err_web_server_ended_job_done" : "err_web_server_ended_job_failed");
    e.nextPart(error::e_system, error::r_again, 0, error::su_maybe) << ended;
    return e;
}
