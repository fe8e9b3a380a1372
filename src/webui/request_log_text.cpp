#include "webui/request_log_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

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

bool isSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The length of the attribute name that may hold a secret at `at`, or 0.
std::size_t secretNameAt(const std::string& text, std::size_t at)
{
    for (const char* name : {"password", "passwd", "value"}) {
        const std::size_t length = std::strlen(name);
        if (text.size() - at >= length && std::equal(name, name + length, text.begin() + at, [](char a, char b) {
                return a == std::tolower(static_cast<unsigned char>(b));
            }))
            return length;
    }
    return 0;
}

// Text that is no document: its password-like and value attributes, as far
// as they can be made out, and its URL passwords. One pass: the request may
// be as long as the browser likes.
std::string maskUnparsed(const std::string& text)
{
    std::string masked;
    masked.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t nameLength = secretNameAt(text, at);
        std::size_t value = at + nameLength;
        if (nameLength) {
            while (value < text.size() && isSpace(text[value]))
                ++value;
            if (value < text.size() && text[value] == '=') {
                ++value;
                while (value < text.size() && isSpace(text[value]))
                    ++value;
            } else {
                value = text.size();
            }
        }
        if (!nameLength || value >= text.size() || (text[value] != '"' && text[value] != '\'')) {
            masked += text[at++];
            continue;
        }
        const std::size_t close = text.find(text[value], value + 1);
        masked.append(text, at, value - at);
        masked += std::string("\"") + maskedSecret + "\"";
        at = close == std::string::npos ? text.size() : close + 1;
    }
    return maskUrlCredentials(masked);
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
