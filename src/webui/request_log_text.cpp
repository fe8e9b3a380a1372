#include "webui/request_log_text.h"

#include <memory>
#include <regex>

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

// Text that is no document: its password-like and value attributes, as far
// as they can be made out, and its URL passwords.
std::string maskUnparsed(const std::string& text)
{
    static const std::regex attribute("((?:password|passwd|value)\\s*=\\s*)(\"[^\"]*\"?|'[^']*'?)",
                                      std::regex::icase);
    return maskUrlCredentials(std::regex_replace(text, attribute, std::string("$1\"") + maskedSecret + "\""));
}

} // namespace

std::string requestLogText(const std::string& requestText)
{
    // Under the process-wide parse lock, as every parse: the job's thread parses too.
    std::unique_ptr<tinybind::Document> document;
    try {
        document.reset(new tinybind::Document(tinybind::Document::fromText(requestText)));
    } catch (const tinybind::err&) {
        return maskUnparsed(requestText);
    }
    TiXmlElement* root = document->RootElement();
    if (!root)
        return maskUnparsed(requestText);
    maskElement(*root);
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    document->Accept(&printer);
    return maskUrlCredentials(printer.CStr());
}
