#include "common/path_text.h"

#include <cstring>

namespace {

const char* const whiteSpace = " \t\n\v\f\r";

bool isWhite(char c)
{
    return c != '\0' && std::strchr(whiteSpace, c) != nullptr;
}

} // namespace

std::string getBaseName(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string getDirName(const std::string& path)
{
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void appendIfMissing(std::string& text, char c)
{
    if (text.empty() || text.back() != c)
        text += c;
}

void stripTrailing(std::string& text, char c)
{
    const std::string::size_type last = text.find_last_not_of(c);
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void trim(char* text)
{
    if (!text)
        return;
    const char* start = text;
    while (isWhite(*start))
        ++start;
    std::size_t length = std::strlen(start);
    std::memmove(text, start, length + 1);
    while (length > 0 && isWhite(text[length - 1]))
        text[--length] = '\0';
}

std::string trim(const std::string& text)
{
    const std::string::size_type first = text.find_first_not_of(whiteSpace);
    if (first == std::string::npos)
        return std::string();
    const std::string::size_type last = text.find_last_not_of(whiteSpace);
    return text.substr(first, last - first + 1);
}

void chompNewline(char* text)
{
    const std::size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n')
        text[length - 1] = '\0';
}

void toLower(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

std::string majorMinor(const std::string& version)
{
    const std::string::size_type first = version.find('.');
    if (first == std::string::npos)
        return version;
    const std::string::size_type second = version.find('.', first + 1);
    return second == std::string::npos ? version : version.substr(0, second);
}

bool endsWith(const std::string& text, const std::string& suffix)
{
    return suffix.size() <= text.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
