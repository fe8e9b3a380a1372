#include "webfront/preferences_page.h"

#include <algorithm>
#include <string>

#include <tinyxml.h>

#include "common/error.h"
#include "common/messages.h"
#include "webfront/backend_exchange.h"
#include "webfront/held_passwords.h"
#include "webfront/message_boxes.h"
#include "webfront/page_frame.h"
#include "webfront/page_templates.h"
#include "webfront/preferences_form.h"
#include "webfront/preferences_request.h"
#include "webfront/preferences_values.h"
#include "webfront/session_gate.h"

namespace webfront {

namespace {

void showPage(HttpRequest& request, const std::string& sessionId)
{
    PageExchange exchange;
    const PostHandler post = [&sessionId](HttpRequest& posted) {
        return postPreferences(posted, sessionId, heldPasswords());
    };
    askForPage(request, commandRequest("get_preferences"), post, exchange);
    if (exchange.answered())
        return; // the exchange has answered with the redirect

    PageValues values;
    commonPageValues(values);
    TiXmlElement* preferences = exchange.returned;
    while (preferences && preferences->ValueStr() != "preferences")
        preferences = preferences->NextSiblingElement();
    PreferencesForm form;
    if (preferences)
        readPreferences(*preferences, form);
    setPreferencesValues(form, preferences != nullptr, values);
    // A form with refused fields shows the box itself, above them; the
    // exchange's box for the refused save would be its twin.
    if (!form.valid) {
        const std::string refused = Messages::getMessage("web_bad_fields_values");
        exchange.warnings.erase(std::remove(exchange.warnings.begin(), exchange.warnings.end(), refused),
                                exchange.warnings.end());
    }
    messageBoxes(values, exchange.warnings, exchange.errorText);

    sendTemplatePage(request, preferencesTemplate(), values);
}

} // namespace

void showPreferencesPage(HttpRequest& request) { showPreferencesPage(request, sessionGate()); }

void showPreferencesPage(HttpRequest& request, SessionGate& gate)
{
    if (!gate.checkSession(request))
        return;
    const std::string sessionId = gate.sessions().currentSessionId();
    answerFailuresWithErrorPage(request, "Preferences page", [&] { showPage(request, sessionId); });
}

} // namespace webfront
