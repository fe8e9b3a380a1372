#include "webfront/components_page.h"

#include <string>

#include <tinyxml.h>

#include "common/error.h"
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

    PageExchange exchange;
    askForPage(request, componentsRequest(mode), postComponentSelection, exchange);
    if (exchange.answered())
        return; // the exchange has answered with the redirect

    PageValues values;
    commonPageValues(values);
    const bool answered = exchange.errorText.empty();
    if (answered && exchange.status == "warning") {
        for (const TiXmlElement* element = exchange.returned; element; element = element->NextSiblingElement()) {
            if (element->ValueStr() == "dependencies_info") {
                makeDependenciesNotice(*element, values);
                break;
            }
        }
    }
    setComponentsModeValues(values, mode);
    values["var_products_config"] = productsConfig(exchange.returned);
    if (answered)
        values["web_components_caption"] = componentsCaption(mode);
    else
        values["allow_submit"] = "disabled";
    messageBoxes(values, exchange.warnings, exchange.errorText);

    sendTemplatePage(request, componentsTemplate(), values);
}

} // namespace webfront
