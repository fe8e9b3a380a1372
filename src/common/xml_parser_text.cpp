#include "common/xml_parser_text.h"

std::string paddedXmlText(const std::string& text)
{
    std::string padded(text.c_str());
    padded.append(xmlParserPadding, '\0');
    return padded;
}

std::string unixLineEnds(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::string::size_type i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            text += bytes[i];
            continue;
        }
        text += '\n';
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
    }
    return text;
}
