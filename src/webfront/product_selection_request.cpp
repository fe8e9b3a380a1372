#include "webfront/product_selection_request.h"

#include <vector>

#include <tinyxml.h>

#include "sources/shell_words.h"
#include "webfront/backend_exchange.h"
#include "webfront/form_encoding.h"

namespace webfront {

std::string productSelectionRequest(const std::string& formBody)
{
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "product_selection");
    request.InsertEndChild(command);

    TiXmlElement products("products");
    if (formField(formBody, "customer_feedback_required", 1024) == "1")
        products.SetAttribute("customer_feedback_enabled",
                              formField(formBody, "customer_feedback_enabled", 1024) == "1" ? "true" : "false");
    for (const std::string& id : splitShellWords(formField(formBody, "selected_products", 1024))) {
        const std::string release = formField(formBody, "rel_" + id, 64);
        if (release.empty())
            continue;
        const std::string type = formField(formBody, "itypes_" + id, 64);
        TiXmlElement product("product");
        product.SetAttribute("id", id);
        product.SetAttribute("release_id", release);
        if (!type.empty())
            product.SetAttribute("installation_type", type);
        product.SetAttribute("customize", formField(formBody, "preview_" + id, 16) == "true" ? "true" : "false");
        products.InsertEndChild(product);
    }
    request.InsertEndChild(products);

    return formRequestText(request);
}

std::string buildProductSelectionRequest(HttpRequest& request)
{
    return sendBackendRequest(productSelectionRequest(request.input));
}

} // namespace webfront
