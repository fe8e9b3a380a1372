#include <memory>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/tinybind.h"
#include "run/components_examine.h"
#include "webui/backend_protocol.h"

namespace {

void appendText(TiXmlElement& parent, const char* name, const std::string& text)
{
    TiXmlElement* element = new TiXmlElement(name);
    element->LinkEndChild(new TiXmlText(text));
    parent.LinkEndChild(element);
}

} // namespace

void BackendProtocol::sendPreExamine(const std::vector<ExamineResult>& preResults)
{
    setStatus("ok");
    std::unique_ptr<TiXmlElement> examine(new TiXmlElement("examine"));
    TiXmlElement* list = new TiXmlElement("warnings");
    examine->LinkEndChild(list);
    // The page shows every result alike: the critical flag is not sent.
    for (const ExamineResult& result : preResults) {
        TiXmlElement* warning = new TiXmlElement("warning");
        warning->SetAttribute("name", result.name);
        appendText(*warning, "output", result.output);
        appendText(*warning, "error", result.error);
        list->LinkEndChild(warning);
    }
    getRoot()->LinkEndChild(examine.release());
}

bool BackendProtocol::parsePreExamine(TiXmlElement* request, const std::vector<ExamineResult>& preResults)
{
    tinybind::ChildElement examine(request);
    examine.find("examine");
    if (!examine.element)
        throw internalError(__FILE__, __LINE__);
    const bool ignore = tinybind::getBoolAttribute(examine, "ignore");
    if (!ignore) {
        sendPreExamine(preResults);
        setStatus("warning");
    }
    return ignore;
}
