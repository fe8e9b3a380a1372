#include "webfront/percentage_service.h"

#include <string>
#include <vector>

#include <tinyxml.h>

#include "common/error.h"
#include "webfront/backend_exchange.h"
#include "webfront/progress_json.h"
#include "webfront/session_gate.h"

namespace webfront {

namespace {

// No length: the end of the output ends the answer.
const char head[] = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nPragma: No-cache\r\n"
                    "Cache-Control: post-check=0, pre-check=0, no-store, no-cache, must-revalidate, "
                    "post-check=0, pre-check=0\r\n\r\n";

} // namespace

void showPercentage(HttpRequest& request) { showPercentage(request, sessionGate()); }

void showPercentage(HttpRequest& request, SessionGate& gate)
{
    if (!gate.checkSession(request))
        return;

    TiXmlDocument answer;
    std::string status;
    std::vector<std::string> warnings;
    const TiXmlElement* returned = nullptr;
    try {
        returned = askBackend(request, answer, commandRequest("get_progress_delta"), status, warnings);
    } catch (const error&) {
        returned = nullptr; // the script ends its polling on the empty array
        status.clear();
    }
    if (status == "redirect" || status == "bad_page")
        return;

    const std::string body = progressJson(returned);
    request.write(head, sizeof head - 1);
    request.write(body.data(), body.size());
    request.endOfOutput();
}

} // namespace webfront
