#include "progress/status_request.h"

#include <algorithm>

#include "common/tinybind.h"
#include "common/xml_nesting.h"

bool statusRequestShapeAllowed(const std::string& text)
{
    // The counts come first and see every byte: whatever the depth scan may be
    // led to skip, these bound the parser's work.
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '<')) > StatusRequestBounds::maxMarkup)
        return false;
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '=')) > StatusRequestBounds::maxAttributes)
        return false;
    return xmlNestingDepth(text, StatusRequestBounds::maxDepth) <= StatusRequestBounds::maxDepth;
}

StatusRequest readStatusRequest(const std::string& text)
{
    StatusRequest request;
    if (!statusRequestShapeAllowed(text))
        return request;
    try {
        const tinybind::Document document = tinybind::Document::fromText(text);
        request.readable = true;
        if (const TiXmlElement* root = document.RootElement()) {
            if (const char* value = root->Attribute("cookie")) {
                request.cookie = value;
                request.hasCookie = true;
            }
        }
    } catch (const tinybind::err&) {
    }
    return request;
}
