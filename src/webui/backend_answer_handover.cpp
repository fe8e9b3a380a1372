#include <set>
#include <string>

#include "common/error.h"
#include "common/tinybind.h"
#include "common/xml_safe_text.h"
#include "webui/backend_protocol.h"

namespace {

// First children of answers that the pages read as their whole payload; no
// child at all reads as the empty name.
const std::set<std::string>& elementsWithoutWarnings()
{
    static const std::set<std::string> names = {"", "page", "data", "log"};
    return names;
}

void appendText(TiXmlElement* parent, const char* name, const std::string& text)
{
    TiXmlElement* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text));
    parent->LinkEndChild(element);
}

} // namespace

TiXmlDocument& BackendProtocol::getAnswer()
{
    TiXmlElement* root = getRoot();
    flushWarnings();
    // Values come from files, the network and the command line.
    makeXmlSafe(*root->GetDocument());
    return *answer;
}

bool BackendProtocol::canCarryWarnings()
{
    const TiXmlElement* first = getRoot()->FirstChildElement();
    return elementsWithoutWarnings().count(first ? first->ValueStr() : std::string()) == 0;
}

void BackendProtocol::flushWarnings()
{
    if (warnings.empty())
        return;
    TiXmlElement* root = getRoot();
    const char* status = root->Attribute("status");
    const std::string current = status ? status : "";
    if (current != "ok" && current != "warning")
        return;
    if (!canCarryWarnings())
        return;
    for (const std::string& text : warnings)
        appendText(root, "warning", text);
    warnings.clear();
    setStatus("warning");
}

BackendProtocol::ErrorMarker::ErrorMarker(const tinybind::ChildElement& target_)
    : target(tinybind::detail::requireElement(target_))
{
}

BackendProtocol::ErrorMarker::~ErrorMarker()
{
    appendText(target, "error", text.str());
}
