#include "webfront/preferences_page.h"

#include <string>
#include <vector>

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
    TiXmlDocument answer;
    std::string status;
    std::vector<std::string> warnings;
    std::string errorText;
    TiXmlElement* returned = nullptr;
    try {
        returned = askBackend(request, answer, commandRequest("get_preferences"), status, warnings, postPreferences);
    } catch (const error& e) {
        errorText = e.getText();
        returned = nullptr;
    }
    if (errorText.empty() && (status == "redirect" || status == "bad_page"))
        return;

    PageValues values;
    commonPageValues(values);
    TiXmlElement* preferences = returned;
    while (preferences && preferences->ValueStr() != "preferences")
        preferences = preferences->NextSiblingElement();
    PreferencesForm form;
    if (preferences)
        readPreferences(*preferences, form);
    setPreferencesValues(form, preferences != nullptr, values);
    messageBoxes(values, warnings, errorText);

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
