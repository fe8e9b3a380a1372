#include "webfront/settings_request.h"

#include <cstdio>
#include <vector>

#include <tinyxml.h>

#include "sources/shell_words.h"
#include "webfront/backend_exchange.h"
#include "webfront/form_encoding.h"

namespace webfront {

namespace {

const std::size_t productListCapacity = 1024;
const std::size_t valueCapacity = 2046;

} // namespace

std::string settingsRequest(const std::string& formBody)
{
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "set_component_params");
    request.InsertEndChild(command);
    TiXmlElement products("products");

    std::string productList;
    readFormField(formBody, "product_list", productListCapacity, productList);
    for (const std::string& productId : splitShellWords(productList)) {
        TiXmlElement product("product");
        product.SetAttribute("id", productId);
        TiXmlElement settings("settings");
        std::string settingList;
        readFormField(formBody, productId + "_parameters", valueCapacity, settingList);
        for (const std::string& settingId : splitShellWords(settingList)) {
            std::string value;
            if (!readFormField(formBody, productId + "_" + settingId, valueCapacity, value))
                continue;
            TiXmlElement setting("setting");
            setting.SetAttribute("id", settingId);
            setting.SetAttribute("value", value);
            settings.InsertEndChild(setting);
        }
        product.InsertEndChild(settings);
        products.InsertEndChild(product);
    }
    request.InsertEndChild(products);

    return formRequestText(request);
}

std::string postComponentParams(HttpRequest& request)
{
    return sendBackendRequest(settingsRequest(request.input));
}

} // namespace webfront
