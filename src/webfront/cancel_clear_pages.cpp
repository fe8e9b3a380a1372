#include "webfront/cancel_clear_pages.h"

#include <string>
#include <vector>

#include <tinyxml.h>

#include "common/error.h"
#include "common/log.h"
#include "webfront/backend_exchange.h"
#include "webfront/response_writers.h"
#include "webfront/session_gate.h"

namespace webfront {

namespace {

const char* const cancelRequest = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                  "<request>  <command value=\"cancel\" /></request>";
const char* const clearRequest = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                 "<request>  <command value=\"clear\" /></request>";

// The gate and the method; true when the command may be sent.
bool admitted(HttpRequest& request, SessionGate& gate)
{
    if (!gate.checkSession(request))
        return false;
    if (request.method != "POST") {
        redirectToCurrentPage(request);
        return false;
    }
    return true;
}

// The exchange's status; an `error` is logged and leaves what was stored.
std::string sendCommand(HttpRequest& request, const char* requestText)
{
    TiXmlDocument answer;
    std::string status;
    std::vector<std::string> warnings;
    try {
        askBackend(request, answer, requestText, status, warnings);
    } catch (const error& e) {
        LogRecord(2) << "Web request " << request.path << " failed: " << e.getText() << "\n";
    }
    return status;
}

void sendRefreshPage(HttpRequest& request)
{
    sendHtmlHeader(request);
    sendRefreshToSummary(request);
}

} // namespace

void handleCancel(HttpRequest& request) { handleCancel(request, sessionGate()); }

void handleCancel(HttpRequest& request, SessionGate& gate)
{
    if (!admitted(request, gate))
        return;
    const std::string status = sendCommand(request, cancelRequest);
    if (status == "bad_page")
        return; // askBackend has redirected
    if (status == "ok")
        sendRefreshPage(request);
    else
        redirectToCurrentPage(request);
}

void handleClear(HttpRequest& request) { handleClear(request, sessionGate()); }

void handleClear(HttpRequest& request, SessionGate& gate)
{
    if (!admitted(request, gate))
        return;
    if (sendCommand(request, clearRequest) == "bad_page")
        return; // askBackend has redirected
    sendRefreshPage(request);
}

} // namespace webfront
