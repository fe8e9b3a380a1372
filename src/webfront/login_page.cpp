#include "webfront/login_page.h"

#include <string>

#include <boost/algorithm/string/trim.hpp>

#include "common/messages.h"
#include "webfront/backend_exchange.h"
#include "webfront/current_user.h"
#include "webfront/html_text.h"
#include "webfront/message_boxes.h"
#include "webfront/page_templates.h"
#include "webfront/page_values.h"
#include "webfront/response_writers.h"
#include "webfront/session_gate.h"
#include "webfront/template_expander.h"

namespace webfront {

namespace {

std::string formField(const HttpRequest& request, const char* name, std::size_t capacity)
{
    std::string buffer(capacity, '\0');
    if (HttpRequest::getVar(name, request.input.data(), request.input.size(), &buffer[0], capacity) < 0)
        return std::string();
    buffer.resize(buffer.find('\0'));
    return boost::algorithm::trim_copy(buffer);
}

void sendPage(HttpRequest& request, const std::string& sessionId, const Template& page, PageValues& values)
{
    sendHtmlHeaderWithCookie(request, sessionId);
    sendHtmlChunk(request, page.text, page.length, values);
    request.endOfOutput();
}

} // namespace

void showLoginPage(HttpRequest& request) { showLoginPage(request, sessionGate()); }

void showLoginPage(HttpRequest& request, SessionGate& gate)
{
    const bool posted = request.method == "POST";
    const std::string locale = posted ? formField(request, "login_locale", 20) : std::string();
    const std::string login = posted ? formField(request, "login", 1024) : std::string();
    const std::string password = posted ? formField(request, "password", 1024) : std::string();

    if (posted && gate.logInWithPassword(request, login, password)) {
        if (!locale.empty())
            setLocale(locale);
        // The cookie carries the id the login moved the session to.
        sendHtmlHeaderWithCookie(request, gate.sessions().currentSessionId());
        sendRefreshToSummary(request);
        return;
    }
    // Called again once the password check is done.
    if (request.parked)
        return;
    if (gate.sessions().currentSessionId().empty()) {
        sendErrorPage(request, tooManySessions);
        return;
    }

    PageValues values;
    commonPageValues(values);
    values["language_selector"] = languageSelector(true);
    values["current_login"] = escapeHtml(password_check::getCurrentUserName());
    if (!posted) {
        sendPage(request, gate.sessions().currentSessionId(), loginTemplate(), values);
        return;
    }

    values["current_login"] = escapeHtml(login);
    values["current_password"] = "";
    // A form without a language (no catalogue languages to choose) is a login.
    if (locale.empty() || languageOf(locale) == languageOf(Messages::getLocale())) {
        sendPage(request, gate.sessions().currentSessionId(), failedLoginTemplate(), values);
        return;
    }
    // The language select submitted the form: only this page changes language.
    Messages::setLocale(locale);
    values["language_selector"] = languageSelector(true);
    values["current_password"] = escapeHtml(password);
    sendPage(request, gate.sessions().currentSessionId(), loginTemplate(), values);
}

} // namespace webfront
