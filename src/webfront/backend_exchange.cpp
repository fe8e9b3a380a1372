#include "webfront/backend_exchange.h"

#include <cstring>
#include <mutex>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/tinybind.h"
#include "common/xml_nesting.h"
#include "common/xml_parser_text.h"
#include "webfront/response_writers.h"

namespace webfront {

namespace {

BackendLink* backendLink = nullptr;

const char* const unknownBackendError = "Unknown error occured in backend.";

error answerError(const std::string& text)
{
    return error(errkind::system_retry) << text;
}

// The answer is parsed in place, so that a warning's failure text can give its
// row and column; otherwise as every XML read (padded text, nesting bound, the
// parse lock). A text that is no XML leaves the document without a root.
void parseAnswer(const std::string& text, TiXmlDocument& answer)
{
    answer.Clear();
    const std::string padded = paddedXmlText(text);
    if (xmlNestingDepth(padded, maxXmlNesting) > maxXmlNesting) {
        LogRecord(2) << "Backend answer nested too deep" << std::endl;
        return;
    }
    {
        const std::lock_guard<std::mutex> lock(tinybind::parseMutex());
        answer.Parse(padded.data());
    }
    if (answer.Error())
        LogRecord(2) << "Backend answer does not parse: " << answer.ErrorDesc() << std::endl;
}

// The root of a checked answer, or null with the catalogue text that says why.
TiXmlElement* checkedRoot(TiXmlDocument& answer, std::string& errorText, std::string& status)
{
    TiXmlElement* root = answer.Error() ? nullptr : answer.RootElement();
    if (!root) {
        errorText = Messages::getMessage("web_err_pl_responce_no_root");
        return nullptr;
    }
    if (root->ValueStr() != "quillmate") {
        errorText = Messages::getMessage("web_err_pl_responce_wrong_root");
        return nullptr;
    }
    const char* value = root->Attribute("status");
    if (!value) {
        errorText = Messages::getMessage("web_err_pl_responce_no_status");
        return nullptr;
    }
    status = value;
    return root;
}

std::string backendErrorText(const TiXmlElement& root)
{
    const char* message = root.Attribute("error_message");
    return message ? std::string(message) : std::string(unknownBackendError);
}

bool isPostMethod(const HttpRequest& request)
{
    const char* method = request.getEnv("REQUEST_METHOD");
    return method && std::strcmp(method, "POST") == 0;
}

const char* pageUrl(const std::string& pageId)
{
    static const struct {
        const char* id;
        const char* url;
    } pages[] = {
        {"releases", "/summary.html"},
        {"components", "/select_components.html"},
        {"examine", "/examine.html"},
        {"params", "/cp.html"},
        {"installation", "/install_progress.html"},
        {"update_components", "/update_components.html"},
    };
    for (const auto& page : pages)
        if (pageId == page.id)
            return page.url;
    return "/summary.html";
}

} // namespace

void setBackendLink(BackendLink* link) { backendLink = link; }

std::string sendBackendRequest(const std::string& requestText)
{
    if (!backendLink)
        throw answerError("No connection to the installer's backend");
    return backendLink->request(requestText);
}

std::string commandRequest(const std::string& name)
{
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", name);
    request.InsertEndChild(command);
    return requestDocumentText(request);
}

TiXmlElement* askBackend(HttpRequest& request, TiXmlDocument& answer, const std::string& requestText,
                         std::string& status, std::vector<std::string>& warnings, const PostHandler& postHandler)
{
    // No query may name a file to stand in for the answer: the server runs as root.
    if (postHandler && isPostMethod(request)) {
        const std::string answerText = postHandler(request);
        std::string errorText;
        if (!checkAnswer(answerText, errorText, status))
            throw answerError(errorText);
        if (status == "ok") {
            redirectToCurrentPage(request);
            status = "redirect";
            return nullptr;
        }
        if (status == "bad_values")
            warnings.push_back(Messages::getMessage("web_bad_fields_values"));
        parseAnswer(answerText, answer);
    } else {
        parseAnswer(sendBackendRequest(requestText), answer);
    }

    std::string errorText;
    TiXmlElement* root = checkedRoot(answer, errorText, status);
    if (!root)
        throw answerError(errorText);
    for (tinybind::ChildIterator it(root, "warning"); !it.atEnd(); ++it)
        warnings.push_back(tinybind::getText(*it));

    if (status == "ok" || status == "warning" || status == "bad_values")
        return root->FirstChildElement();
    if (status == "error")
        throw answerError(backendErrorText(*root));
    if (status == "bad_page")
        redirectToCurrentPage(request);
    return nullptr;
}

bool checkAnswer(const std::string& answerText, std::string& errorText, std::string& status)
{
    TiXmlDocument answer;
    parseAnswer(answerText, answer);
    const TiXmlElement* root = checkedRoot(answer, errorText, status);
    if (!root)
        return false;
    if (status == "ok" || status == "warning" || status == "bad_values" || status == "bad_page")
        return true;
    errorText = backendErrorText(*root);
    return false;
}

std::string currentPageUrl()
{
    std::string answerText;
    try {
        answerText = sendBackendRequest(commandRequest("get_current_page"));
    } catch (const error& e) {
        LogRecord(2) << "get_current_page failed: " << e.getText();
        return "/summary.html";
    }
    TiXmlDocument answer;
    parseAnswer(answerText, answer);
    const TiXmlElement* root = answer.Error() ? nullptr : answer.RootElement();
    if (!root || root->ValueStr() != "quillmate")
        return "/summary.html";
    const char* status = root->Attribute("status");
    if (!status || std::strcmp(status, "ok") != 0)
        return "/summary.html";
    const TiXmlElement* page = root->FirstChildElement("page");
    const char* id = page ? page->Attribute("id") : nullptr;
    return id ? pageUrl(id) : "/summary.html";
}

void setLocale(const std::string& name)
{
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "set_locale");
    request.InsertEndChild(command);
    TiXmlElement locale("locale");
    locale.SetAttribute("name", name);
    request.InsertEndChild(locale);
    try {
        sendBackendRequest(formRequestText(request));
    } catch (const error& e) {
        // The front end's own language still follows the operator's choice.
        LogRecord(2) << "set_locale failed: " << e.getText();
    }
    Messages::setLocale(name);
}

void applyQueryLocale(HttpRequest& request)
{
    const char* query = request.getEnv("QUERY_STRING");
    if (!query)
        return;
    char locale[20];
    HttpRequest::getVar("locale", query, std::strlen(query), locale, sizeof locale);
    if (locale[0] != '\0')
        setLocale(locale);
}

std::string requestDocumentText(const TiXmlElement& request)
{
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    request.Accept(&printer);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n" + printer.Str();
}

std::string formRequestText(const TiXmlElement& request) { return requestDocumentText(request) + "\n"; }

} // namespace webfront
