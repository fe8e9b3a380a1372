#include "common/xml_safe_text.h"

#include <tinyxml.h>

namespace {

const char* const replacement = "\xEF\xBF\xBD"; // U+FFFD

// Length of the well-formed UTF-8 sequence at `at` (1 to 4), or 0.
std::size_t sequenceLength(const std::string& text, std::size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (text.size() - at < length)
        return 0;
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if (next < 0x80 || next > 0xBF)
            return 0;
    }
    return length;
}

bool allowedControl(unsigned char c)
{
    return c == '\t' || c == '\n' || c == '\r';
}

// U+FFFE and U+FFFF are valid UTF-8 but no XML characters.
bool nonCharacter(const std::string& text, std::size_t at)
{
    return text.compare(at, 3, "\xEF\xBF\xBE") == 0 || text.compare(at, 3, "\xEF\xBF\xBF") == 0;
}

} // namespace

std::string xmlSafeText(const std::string& value)
{
    std::string safe;
    safe.reserve(value.size());
    for (std::size_t i = 0; i < value.size();) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        if (c < 0x20) {
            if (allowedControl(c))
                safe += static_cast<char>(c);
            ++i;
            continue;
        }
        const std::size_t length = sequenceLength(value, i);
        if (length == 0) {
            safe += replacement;
            ++i;
        } else if (length == 3 && nonCharacter(value, i)) {
            safe += replacement;
            i += 3;
        } else {
            safe.append(value, i, length);
            i += length;
        }
    }
    return safe;
}

void makeXmlSafe(TiXmlNode& node)
{
    if (TiXmlElement* element = node.ToElement()) {
        for (TiXmlAttribute* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
            attribute->SetValue(xmlSafeText(attribute->ValueStr()));
    } else if (TiXmlText* text = node.ToText()) {
        text->SetValue(xmlSafeText(text->ValueStr()));
    }
    for (TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling())
        makeXmlSafe(*child);
}
