#include "webfront/components_page.h"

#include <string>
#include <vector>

#include <tinyxml.h>

#include "common/error.h"
#include "webfront/backend_exchange.h"
#include "webfront/component_selection_request.h"
#include "webfront/component_tree_literal.h"
#include "webfront/dependencies_notice.h"
#include "webfront/message_boxes.h"
#include "webfront/page_frame.h"
#include "webfront/page_templates.h"
#include "webfront/page_values.h"
#include "webfront/response_writers.h"
#include "webfront/session_gate.h"

namespace webfront {

void showSelectComponentsPage(HttpRequest& request) { showComponentsPage(request, ComponentsPageMode::select); }
void showUpdateComponentsPage(HttpRequest& request) { showComponentsPage(request, ComponentsPageMode::update); }
void showAddComponentsPage(HttpRequest& request) { showComponentsPage(request, ComponentsPageMode::add); }

void showComponentsPage(HttpRequest& request, ComponentsPageMode mode)
{
    showComponentsPage(request, mode, sessionGate());
}

void showComponentsPage(HttpRequest& request, ComponentsPageMode mode, SessionGate& gate)
{
    if (!gate.checkSession(request))
        return;

    TiXmlDocument answer;
    std::string status;
    std::vector<std::string> warnings;
    std::string errorText;
    const TiXmlElement* returned = nullptr;
    bool answered = true;
    try {
        returned = askBackend(request, answer, componentsRequest(mode), status, warnings, postComponentSelection);
    } catch (const error& e) {
        errorText = e.getText();
        answered = false;
    }
    if (answered && (status == "redirect" || status == "bad_page"))
        return; // askBackend has answered with the redirect

    PageValues values;
    commonPageValues(values);
    if (answered && status == "warning") {
        for (const TiXmlElement* element = returned; element; element = element->NextSiblingElement()) {
            if (element->ValueStr() == "dependencies_info") {
                makeDependenciesNotice(*element, values);
                break;
            }
        }
    }
    setComponentsModeValues(values, mode);
    values["var_products_config"] = productsConfig(returned);
    if (answered)
        values["web_components_caption"] = componentsCaption(mode);
    else
        values["allow_submit"] = "disabled";
    messageBoxes(values, warnings, errorText);

    sendTemplatePage(request, componentsTemplate(), values);
}

} // namespace webfront
