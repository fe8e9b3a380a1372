#include "webfront/component_selection_request.h"

#include <memory>
#include <new>
#include <vector>

#include <tinyxml.h>

#include "sources/shell_words.h"
#include "webfront/backend_exchange.h"
#include "webfront/form_encoding.h"

namespace webfront {

namespace {

// The decoded field, cut to `longest` bytes; empty when missing.
std::string field(const std::string& body, const std::string& name, std::size_t longest)
{
    std::vector<char> buffer(longest + 1);
    if (HttpRequest::getVar(formEncodedName(name), body.data(), body.size(), buffer.data(), buffer.size()) < 0)
        return "";
    return buffer.data();
}

} // namespace

std::string componentSelectionRequest(const std::string& formBody)
{
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "component_selection");
    request.InsertEndChild(command);
    TiXmlElement products("products");
    for (const std::string& productId : splitShellWords(field(formBody, "product_list", 1023))) {
        TiXmlElement product("product");
        product.SetAttribute("id", productId);
        TiXmlElement components("components");
        for (const std::string& componentId : splitShellWords(field(formBody, productId + "_components", 2045))) {
            const std::string state = field(formBody, productId + "_" + componentId, 63);
            if (state.empty())
                continue;
            TiXmlElement component("component");
            component.SetAttribute("id", componentId);
            component.SetAttribute("state", state);
            components.InsertEndChild(component);
        }
        product.InsertEndChild(components);
        products.InsertEndChild(product);
    }
    request.InsertEndChild(products);

    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    request.Accept(&printer);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n" + printer.Str() + "\n";
}

std::string postComponentSelection(HttpRequest& request)
{
    return sendBackendRequest(componentSelectionRequest(request.input));
}

} // namespace webfront
