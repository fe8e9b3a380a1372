#include "webui/request_log_text.h"

#include "common/secret_mask.h"
#include "common/tinybind.h"

namespace {

void maskElement(TiXmlElement& element)
{
    const bool setting = element.ValueStr() == "setting";
    for (TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
        if (namesPassword(attribute->NameTStr()) || (setting && attribute->NameTStr() == "value"))
            attribute->SetValue(maskedSecret);
    for (TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
        maskElement(*child);
}

} // namespace

std::string requestLogText(const std::string& requestText)
{
    TiXmlDocument document;
    document.Parse(requestText.c_str());
    TiXmlElement* root = document.RootElement();
    if (!root)
        return maskUrlCredentials(requestText);
    maskElement(*root);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document.Accept(&printer);
    return maskUrlCredentials(printer.CStr());
}
