#include "webfront/settings_page.h"

#include <string>
#include <vector>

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

    TiXmlDocument answer;
    std::string status;
    std::vector<std::string> warnings;
    std::string errorText;
    const TiXmlElement* returned = nullptr;
    try {
        returned = askBackend(request, answer, commandRequest("get_components_settings"), status, warnings,
                              postComponentParams);
    } catch (const error& e) {
        errorText = e.getText();
    }
    if (errorText.empty() && (status == "redirect" || status == "bad_page"))
        return;

    PageValues values;
    commonPageValues(values);
    if (errorText.empty() && status == "bad_values")
        warnings.push_back(Messages::getMessage("web_bad_param_values"));
    if (errorText.empty() && !setSettingsValues(returned, values)) {
        sendErrorPage(request, Messages::getMessage("web_err_pl_responce_no_prodname"));
        return;
    }
    if (errorText.empty()) {
        values["web_params_caption"] = Messages::getMessage("web_components_params");
        values["web_params_note"] = Messages::getMessage("web_params_note");
    } else {
        values["allow_submit"] = "disabled=\"disabled\"";
    }
    messageBoxes(values, warnings, errorText);

    sendTemplatePage(request, settingsTemplate(), values);
}

} // namespace webfront
