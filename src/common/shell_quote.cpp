#include "common/shell_quote.h"

#include <cstring>

std::string quoteShell(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

namespace {

// ASCII only: the locale must not widen what counts as plain.
bool isPlainShellChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           (c != '\0' && std::strchr("%+,-./:=@_", c) != nullptr);
}

} // namespace

std::string quoteShellIfNeeded(const std::string& text)
{
    if (text.empty())
        return quoteShell(text);
    for (char c : text) {
        if (!isPlainShellChar(c))
            return quoteShell(text);
    }
    return text;
}
