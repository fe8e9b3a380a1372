#include "webfront/install_progress_page.h"

#include <string>

#include "common/error.h"
#include "webfront/backend_exchange.h"
#include "webfront/message_boxes.h"
#include "webfront/page_frame.h"
#include "webfront/page_templates.h"
#include "webfront/page_values.h"
#include "webfront/progress_rows.h"
#include "webfront/response_writers.h"
#include "webfront/session_gate.h"

namespace webfront {

void showInstallProgressPage(HttpRequest& request) { showInstallProgressPage(request, sessionGate()); }

void showInstallProgressPage(HttpRequest& request, SessionGate& gate)
{
    if (!gate.checkSession(request))
        return;

    PageExchange exchange;
    askForPage(request, commandRequest("get_progress"), PostHandler(), exchange);
    if (exchange.answered())
        return; // the exchange has answered with the redirect

    PageValues values;
    commonPageValues(values);
    setProgressValues(exchange.returned, values);
    messageBoxes(values, exchange.warnings, exchange.errorText);

    sendTemplatePage(request, installProgressTemplate(), values);
}

} // namespace webfront
