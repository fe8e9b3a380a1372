#include <string>

#include "common/conversions.h"
#include "common/error.h"
#include "common/error_kinds.h"
#include "common/tinybind.h"
#include "webui/backend_protocol.h"
#include "webui/base64_text.h"

std::string BackendProtocol::parseSetLocale(TiXmlElement* request)
{
    tinybind::ChildElement locale(request);
    locale.find("locale");
    if (!locale.element)
        throw error(errkind::internal) << "Invalid 'set_locale' request: " << locale.errorText;
    return tinybind::getAttribute(locale, "name");
}

std::int64_t BackendProtocol::parseLogSize(TiXmlElement* request)
{
    const tinybind::ChildElement command = tinybind::childElement(tinybind::ChildElement(request), "command");
    const std::string size = tinybind::getAttribute(command, "size");
    // stringToInt reads "" as 0; the page always sends a size.
    if (size.empty())
        throw internalError(__FILE__, __LINE__);
    try {
        return stringToInt(size);
    } catch (const error& e) {
        // The page wrote the size, not the operator.
        throw error(errkind::internal) << e.lines().front();
    }
}

BackendProtocol::IconRequest BackendProtocol::parseProductIcon(TiXmlElement* request)
{
    const tinybind::ChildElement command = tinybind::childElement(tinybind::ChildElement(request), "command");
    IconRequest icon;
    icon.productId = tinybind::getAttribute(command, "prod_id");
    icon.enabled = tinybind::getBoolAttribute(command, "enabled");
    return icon;
}

void BackendProtocol::sendLog(const std::string& text)
{
    TiXmlElement* log = new TiXmlElement("log");
    log->LinkEndChild(new TiXmlText(text));
    getRoot()->LinkEndChild(log);
}

void BackendProtocol::sendProductIcon(const std::string& bytes)
{
    if (bytes.empty())
        throw internalError(__FILE__, __LINE__);
    TiXmlElement* data = new TiXmlElement("data");
    data->SetAttribute("encoding", "base64");
    data->LinkEndChild(new TiXmlText(base64Encode(bytes)));
    getRoot()->LinkEndChild(data);
}
