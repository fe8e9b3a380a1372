#include "webfront/examine_page.h"

#include "common/error.h"
#include "webfront/backend_exchange.h"
#include "webfront/examine_answer.h"
#include "webfront/message_boxes.h"
#include "webfront/page_frame.h"
#include "webfront/page_templates.h"
#include "webfront/page_values.h"
#include "webfront/response_writers.h"
#include "webfront/session_gate.h"

namespace webfront {

namespace {

void showPage(HttpRequest& request)
{
    PageExchange exchange;
    askForPage(request, commandRequest("get_pre_examine"), readExamineForm, exchange);
    if (exchange.answered())
        return; // the exchange has answered with the redirect

    PageValues values;
    messageBoxes(values, exchange.warnings, exchange.errorText);
    commonPageValues(values);
    setExamineValues(exchange.returned, exchange.status, values);

    sendTemplatePage(request, examineTemplate(), values);
}

} // namespace

void showExaminePage(HttpRequest& request) { showExaminePage(request, sessionGate()); }

void showExaminePage(HttpRequest& request, SessionGate& gate)
{
    if (!gate.checkSession(request))
        return;
    answerFailuresWithErrorPage(request, "Examine page", [&] { showPage(request); });
}

std::string readExamineForm(HttpRequest& request) { return sendSetPreExamine(ignoresIssues(request.input)); }

std::string sendSetPreExamine(bool ignore) { return sendBackendRequest(setPreExamineRequest(ignore)); }

} // namespace webfront
