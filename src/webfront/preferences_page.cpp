#include "webfront/preferences_page.h"

#include <string>

#include <tinyxml.h>

#include "common/error.h"
#include "webfront/backend_exchange.h"
#include "webfront/message_boxes.h"
#include "webfront/page_frame.h"
#include "webfront/page_templates.h"
#include "webfront/preferences_form.h"
#include "webfront/preferences_request.h"
#include "webfront/preferences_values.h"
#include "webfront/session_gate.h"

namespace webfront {

namespace {

void showPage(HttpRequest& request)
{
    PageExchange exchange;
    askForPage(request, commandRequest("get_preferences"), postPreferences, exchange);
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
    messageBoxes(values, exchange.warnings, exchange.errorText);

    sendTemplatePage(request, preferencesTemplate(), values);
}

} // namespace

void showPreferencesPage(HttpRequest& request) { showPreferencesPage(request, sessionGate()); }

void showPreferencesPage(HttpRequest& request, SessionGate& gate)
{
    if (!gate.checkSession(request))
        return;
    answerFailuresWithErrorPage(request, "Preferences page", [&] { showPage(request); });
}

} // namespace webfront
