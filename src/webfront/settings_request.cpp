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

// The field's text, or false when the form does not carry it.
bool formField(const std::string& body, const std::string& name, std::size_t capacity, std::string& value)
{
    std::vector<char> buffer(capacity);
    const int length = HttpRequest::getVar(formEncodedName(name), body.data(), body.size(), buffer.data(), capacity);
    if (length < 0) {
        value.clear();
        return false;
    }
    value.assign(buffer.data(), static_cast<std::size_t>(length));
    return true;
}

} // namespace

std::string settingsRequest(const std::string& formBody)
{
    TiXmlElement request("request");
    TiXmlElement command("command");
    command.SetAttribute("value", "set_component_params");
    request.InsertEndChild(command);
    TiXmlElement products("products");

    std::string productList;
    formField(formBody, "product_list", productListCapacity, productList);
    for (const std::string& productId : splitShellWords(productList)) {
        TiXmlElement product("product");
        product.SetAttribute("id", productId);
        TiXmlElement settings("settings");
        std::string settingList;
        formField(formBody, productId + "_parameters", valueCapacity, settingList);
        for (const std::string& settingId : splitShellWords(settingList)) {
            std::string value;
            if (!formField(formBody, productId + "_" + settingId, valueCapacity, value))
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

    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    request.Accept(&printer);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n" + printer.Str() + "\n";
}

std::string postComponentParams(HttpRequest& request)
{
    return sendBackendRequest(settingsRequest(request.input));
}

} // namespace webfront
