#include "webfront/component_selection_request.h"

#include <memory>
#include <new>
#include <vector>

#include <tinyxml.h>

#include "sources/shell_words.h"
#include "webfront/backend_exchange.h"
#include "webfront/form_encoding.h"

namespace webfront {

std::string componentSelectionRequest(const std::string& formBody)
{
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "component_selection");
    request.InsertEndChild(command);
    TiXmlElement products("products");
    for (const std::string& productId : splitShellWords(formField(formBody, "product_list", 1024))) {
        TiXmlElement product("product");
        product.SetAttribute("id", productId);
        TiXmlElement components("components");
        for (const std::string& componentId : splitShellWords(formField(formBody, productId + "_components", 2046))) {
            const std::string state = formField(formBody, productId + "_" + componentId, 64);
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

    return formRequestText(request);
}

std::string postComponentSelection(HttpRequest& request)
{
    return sendBackendRequest(componentSelectionRequest(request.input));
}

} // namespace webfront
