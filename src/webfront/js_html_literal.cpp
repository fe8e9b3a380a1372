#include "webfront/js_html_literal.h"

namespace webfront {

bool readJsHtmlLiteral(const std::string& literal, std::string& text)
{
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"')
        return false;
    std::string value;
    value.reserve(literal.size());
    const std::string::size_type end = literal.size() - 1;
    for (std::string::size_type i = 1; i < end; ++i) {
        const char c = literal[i];
        if (c == '"' || c == '\n' || c == '\r')
            return false;
        if (c != '\\') {
            value += c;
            continue;
        }
        // The closing quote is never part of an escape.
        if (++i == end)
            return false;
        switch (literal[i]) {
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        case 'n': value += '\n'; break;
        default: return false;
        }
    }
    text.swap(value);
    return true;
}

} // namespace webfront
