#include "common/quoting.h"

namespace {

const char* const hexDigits = "0123456789abcdef";

} // namespace

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string quoteC(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\\')
            quoted += "\\\\";
        else if (c == '"')
            quoted += "\\\"";
        else if (byte >= 0x20 && byte <= 0x7e)
            quoted += c;
        else {
            quoted += "\\x";
            quoted += hexDigits[byte >> 4];
            quoted += hexDigits[byte & 0x0f];
        }
    }
    quoted += '"';
    return quoted;
}

bool decodeHexEscape(const std::string& text, std::string::size_type pos, char& byte)
{
    if (pos + 3 >= text.size() || text[pos] != '\\' || text[pos + 1] != 'x')
        return false;
    const int high = hexDigitValue(text[pos + 2]);
    const int low = hexDigitValue(text[pos + 3]);
    if (high < 0 || low < 0)
        return false;
    byte = static_cast<char>(high * 16 + low);
    return true;
}

std::string unquoteC(const std::string& text)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return text;
    const std::string inner = text.substr(1, text.size() - 2);
    std::string plain;
    for (std::string::size_type i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (c != '\\' || i + 1 == inner.size()) {
            plain += c;
            continue;
        }
        const char next = inner[i + 1];
        if (next == '\\' || next == '"') {
            plain += next;
            ++i;
        } else if (char byte; decodeHexEscape(inner, i, byte)) {
            plain += byte;
            i += 3;
        } else {
            plain += c;
        }
    }
    return plain;
}

std::string quoteJsHtml(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
        case '\n': quoted += "<br>\\n"; break;
        case '\r': break;
        case ' ': quoted += "&nbsp;"; break;
        case '"': quoted += "\\\""; break;
        case '&': quoted += "&amp;"; break;
        case '<': quoted += "&lt;"; break;
        case '>': quoted += "&gt;"; break;
        case '\\': quoted += "\\\\"; break;
        default: quoted += c; break;
        }
    }
    quoted += '"';
    return quoted;
}

std::string newlinesToBr(const std::string& text)
{
    std::string html;
    for (char c : text) {
        if (c == '\n')
            html += "<br />\n";
        else if (c != '\r')
            html += c;
    }
    return html;
}
