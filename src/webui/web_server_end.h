#ifndef BRIM_WEBUI_WEB_SERVER_END_H
#define BRIM_WEBUI_WEB_SERVER_END_H

#include <string>

#include "common/error.h"

// The error that ends a web session whose server child has died. Nothing
// reaches the browser any more, so the final report is all the operator gets:
// after an installation it says how that ended, never that the system is as
// it was before.
//
// Plain functions; the calling thread's message catalogue; nothing throws but
// std::bad_alloc.

// The last installation of the session, as far as the loop knows it.
enum class SessionJobOutcome { none, succeeded, failed };

// `how`: "signal 9", "exit status 1".
error webServerEndError(const std::string& how, SessionJobOutcome job);

#endif
