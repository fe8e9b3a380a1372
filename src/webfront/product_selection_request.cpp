#include "webfront/product_selection_request.h"

#include <vector>

#include <tinyxml.h>

#include "sources/shell_words.h"
#include "webfront/backend_exchange.h"
#include "webfront/form_encoding.h"

namespace webfront {

namespace {

// A form field cut to the size the page allows for it; empty when missing.
std::string field(const std::string& body, const std::string& name, std::size_t capacity)
{
    std::vector<char> buffer(capacity);
    HttpRequest::getVar(name, body.data(), body.size(), buffer.data(), buffer.size());
    return buffer.data();
}

} // namespace

std::string productSelectionRequest(const std::string& formBody)
{
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "product_selection");
    request.InsertEndChild(command);

    TiXmlElement products("products");
    if (field(formBody, "customer_feedback_required", 1024) == "1")
        products.SetAttribute("customer_feedback_enabled",
                              field(formBody, "customer_feedback_enabled", 1024) == "1" ? "true" : "false");
    for (const std::string& id : splitShellWords(field(formBody, "selected_products", 1024))) {
        const std::string key = formEncodedName(id);
        const std::string release = field(formBody, "rel_" + key, 64);
        if (release.empty())
            continue;
        const std::string type = field(formBody, "itypes_" + key, 64);
        TiXmlElement product("product");
        product.SetAttribute("id", id);
        product.SetAttribute("release_id", release);
        if (!type.empty())
            product.SetAttribute("installation_type", type);
        product.SetAttribute("customize", field(formBody, "preview_" + key, 16) == "true" ? "true" : "false");
        products.InsertEndChild(product);
    }
    request.InsertEndChild(products);

    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    request.Accept(&printer);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n" + printer.Str() + "\n";
}

std::string buildProductSelectionRequest(HttpRequest& request)
{
    return sendBackendRequest(productSelectionRequest(request.input));
}

} // namespace webfront
