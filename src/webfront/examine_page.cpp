#include "webfront/examine_page.h"

#include <vector>

#include <tinyxml.h>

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
    TiXmlDocument answer;
    std::string status = "none";
    std::vector<std::string> warnings;
    std::string errorText;
    TiXmlElement* returned = nullptr;
    try {
        returned = askBackend(request, answer, commandRequest("get_pre_examine"), status, warnings, readExamineForm);
    } catch (const error& e) {
        errorText = e.getText();
        returned = nullptr;
    }
    if (errorText.empty() && (status == "redirect" || status == "bad_page"))
        return; // askBackend has answered with the redirect

    PageValues values;
    messageBoxes(values, warnings, errorText);
    commonPageValues(values);
    setExamineValues(returned, status, values);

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
