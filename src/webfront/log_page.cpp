#include "webfront/log_page.h"

#include <cstring>
#include <mutex>
#include <string>

#include <tinyxml.h>

#include "common/error.h"
#include "common/tinybind.h"
#include "webfront/backend_exchange.h"
#include "webfront/response_writers.h"
#include "webfront/session_gate.h"

namespace webfront {

namespace {

const char* const logRequest = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                               "<request>  <command value=\"get_log\" size=\"1000000\" /></request>";

const char* const logFileName = "brimcore-installation-log.txt";

const TiXmlText* firstText(const TiXmlElement* element)
{
    for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling())
        if (const TiXmlText* text = node->ToText())
            return text;
    return nullptr;
}

// The log must come out as the backend sent it: the exchange's own parse
// condenses white space, line breaks too. checkAnswer has vetted the text.
void parseKeepingLineBreaks(const std::string& text, TiXmlDocument& answer)
{
    const std::lock_guard<std::mutex> lock(tinybind::parseMutex());
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(false);
    answer.Parse(text.c_str());
    TiXmlBase::SetCondenseWhiteSpace(condensed);
}

} // namespace

void downloadLog(HttpRequest& request) { downloadLog(request, sessionGate()); }

void downloadLog(HttpRequest& request, SessionGate& gate)
{
    if (!gate.checkSession(request))
        return;
    std::string answerText;
    std::string errorText;
    std::string status;
    bool answered = false;
    try {
        answerText = sendBackendRequest(logRequest);
        answered = checkAnswer(answerText, errorText, status);
    } catch (const error& e) {
        errorText = e.getText();
    }
    if (!answered) {
        sendText(request, errorText.data(), errorText.size());
        return;
    }
    if (status == "bad_page") {
        redirectToCurrentPage(request);
        return;
    }
    TiXmlDocument answer;
    parseKeepingLineBreaks(answerText, answer);
    const TiXmlElement* root = answer.RootElement();
    const TiXmlElement* element = root ? root->FirstChildElement() : nullptr;
    while (element && element->ValueStr() != "log")
        element = element->NextSiblingElement();
    const TiXmlText* text = element ? firstText(element) : nullptr;
    if (text) {
        sendAttachmentHeader(request, logFileName, "text/plain");
        const char* bytes = text->Value();
        writeBytes(request, reinterpret_cast<const unsigned char*>(bytes), std::strlen(bytes));
    }
    request.endOfOutput();
}

} // namespace webfront
