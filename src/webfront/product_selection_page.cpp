#include "webfront/product_selection_page.h"

#include <string>

#include "common/error.h"
#include "webfront/message_boxes.h"
#include "webfront/page_frame.h"
#include "webfront/page_templates.h"
#include "webfront/page_values.h"
#include "webfront/product_selection_request.h"
#include "webfront/product_selection_rows.h"
#include "webfront/response_writers.h"
#include "webfront/session_gate.h"

namespace webfront {

namespace {

const char* const releasesRequest = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                                    "<request>  <command value=\"get_releases_list\" /></request>";

void showPage(HttpRequest& request)
{
    PageExchange exchange;
    askForPage(request, releasesRequest, buildProductSelectionRequest, exchange);
    if (exchange.answered())
        return; // the exchange has answered with the redirect

    PageValues values;
    commonPageValues(values);
    setProductSelectionValues(exchange.returned, exchange.status, values, exchange.warnings);
    messageBoxes(values, exchange.warnings, exchange.errorText);

    sendTemplatePage(request, productSelectionTemplate(), values);
}

} // namespace

void showProductSelectionPage(HttpRequest& request) { showProductSelectionPage(request, sessionGate()); }

void showProductSelectionPage(HttpRequest& request, SessionGate& gate)
{
    if (!gate.checkSession(request))
        return;
    answerFailuresWithErrorPage(request, "Product selection page", [&] { showPage(request); });
}

} // namespace webfront
