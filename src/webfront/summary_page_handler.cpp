#include "webfront/session_gate.h"
#include "webfront/summary_page.h"

namespace webfront {

// Kept apart from the page, which its tests drive behind a gate of their own.
void showSummaryPage(HttpRequest& request)
{
    SessionGate& gate = sessionGate();
    if (!gate.checkSession(request))
        return;
    renderSummaryPage(request, gate.sessions().currentSessionId());
}

} // namespace webfront
