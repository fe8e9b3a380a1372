#include "webfront/settings_page.h"

#include <string>

#include <tinyxml.h>

#include "common/error.h"
#include "common/messages.h"
#include "webfront/backend_exchange.h"
#include "webfront/message_boxes.h"
#include "webfront/page_frame.h"
#include "webfront/page_templates.h"
#include "webfront/response_writers.h"
#include "webfront/session_gate.h"
#include "webfront/setting_fields.h"
#include "webfront/settings_request.h"

namespace webfront {

bool setSettingsValues(const TiXmlElement* returned, PageValues& values)
{
    const TiXmlElement* products = returned;
    while (products && std::string(products->Value()) != "products")
        products = products->NextSiblingElement();
    // Every value exists, so an answer without products still makes a form.
    values["components_settings"];
    values["product_list"];
    values["parameter_lists"];
    values["checking_code"];
    values["initial_recheck_code"];
    if (!products)
        return true;
    for (const TiXmlElement* product = products->FirstChildElement("product"); product;
         product = product->NextSiblingElement("product")) {
        if (!product->Attribute("name"))
            return false;
        renderProductSettings(*product, values);
    }
    return true;
}

void showSettingsPage(HttpRequest& request)
{
    showSettingsPage(request, sessionGate());
}

void showSettingsPage(HttpRequest& request, SessionGate& gate)
{
    if (!gate.checkSession(request))
        return;

    PageExchange exchange;
    askForPage(request, commandRequest("get_components_settings"), postComponentParams, exchange);
    if (exchange.answered())
        return; // the exchange has answered with the redirect

    PageValues values;
    commonPageValues(values);
    if (exchange.errorText.empty() && exchange.status == "bad_values")
        exchange.warnings.push_back(Messages::getMessage("web_bad_param_values"));
    if (exchange.errorText.empty() && !setSettingsValues(exchange.returned, values)) {
        sendErrorPage(request, Messages::getMessage("web_err_pl_responce_no_prodname"));
        return;
    }
    if (exchange.errorText.empty()) {
        values["web_params_caption"] = Messages::getMessage("web_components_params");
        values["web_params_note"] = Messages::getMessage("web_params_note");
    } else {
        values["allow_submit"] = "disabled=\"disabled\"";
    }
    messageBoxes(values, exchange.warnings, exchange.errorText);

    sendTemplatePage(request, settingsTemplate(), values);
}

} // namespace webfront
