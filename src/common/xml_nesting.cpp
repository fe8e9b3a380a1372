#include "common/xml_nesting.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

typedef std::string::size_type Position;

// The parser's notions of white space and of a name, byte by byte: every byte
// from 127 up counts as a letter.
bool isSpace(unsigned char c)
{
    return std::isspace(c) || c == '\n' || c == '\r';
}

bool isNameStart(unsigned char c)
{
    return c >= 127 || std::isalpha(c) || c == '_';
}

bool isNameChar(unsigned char c)
{
    return c >= 127 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':';
}

// How many bytes the parser takes at once for a character in UTF-8 mode: a lead
// byte takes the bytes after it whatever they are.
int utf8Length(unsigned char c)
{
    if (c >= 0xc2 && c <= 0xdf)
        return 2;
    if (c >= 0xe0 && c <= 0xef)
        return 3;
    if (c >= 0xf0 && c <= 0xf4)
        return 4;
    return 1;
}

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    if (text.size() < length)
        return false;
    for (std::size_t k = 0; k < length; ++k)
        if (std::tolower(static_cast<unsigned char>(text[k])) != std::tolower(static_cast<unsigned char>(prefix[k])))
            return false;
    return true;
}

class Scanner {
public:
    // `flipUnclear`: read text the other way than the encoding's raw text says
    // when that text holds a reference, whose decoded form the parser sees.
    Scanner(const std::string& text, int stopAbove, bool flipUnclear)
        : text_(text), stopAbove_(stopAbove), flipUnclear_(flipUnclear)
    {
    }

    bool encodingUnclear() const { return encodingUnclear_; }

    int run()
    {
        // A byte-order mark fixes UTF-8 before anything else is read.
        if (startsAt(0, "\xef\xbb\xbf", false))
            encodingKnown_ = utf8_ = true;
        Position i = 0;
        while (i < text_.size() && deepest_ <= stopAbove_) {
            if (text_[i] == '<')
                i = markup(i);
            else
                i = depth_ == 0 ? text_.find('<', i) : step(i);
            if (i == std::string::npos)
                break;
        }
        return deepest_;
    }

private:
    bool startsAt(Position at, const char* prefix, bool ignoreCase) const
    {
        const std::size_t length = std::strlen(prefix);
        if (at > text_.size() || text_.size() - at < length)
            return false;
        for (std::size_t k = 0; k < length; ++k) {
            const unsigned char c = static_cast<unsigned char>(text_[at + k]);
            const unsigned char p = static_cast<unsigned char>(prefix[k]);
            if (ignoreCase ? std::tolower(c) != std::tolower(p) : c != p)
                return false;
        }
        return true;
    }

    unsigned char byteAt(Position at) const { return at < text_.size() ? static_cast<unsigned char>(text_[at]) : 0; }

    // Text and quoted values are read a character at a time; npos where the
    // parser gives up.
    Position step(Position at) const
    {
        if (byteAt(at) == '&')
            return reference(at);
        return at + static_cast<Position>(utf8_ ? utf8Length(byteAt(at)) : 1);
    }

    // A character reference "&#...;" runs to the first ';' after it, whatever
    // lies between, as long as the digits just before that ';' follow the last
    // '#' (or 'x') there; other references take one byte at a time.
    Position reference(Position at) const
    {
        if (byteAt(at + 1) != '#' || byteAt(at + 2) == 0)
            return at + 1;
        const bool hex = byteAt(at + 2) == 'x';
        if (hex && byteAt(at + 3) == 0)
            return std::string::npos;
        const Position end = text_.find_first_of(std::string(";\0", 2), at + (hex ? 3 : 2));
        if (end == std::string::npos || text_[end] != ';')
            return std::string::npos;
        for (Position q = end - 1; byteAt(q) != (hex ? 'x' : '#'); --q)
            if (!(hex ? std::isxdigit(byteAt(q)) : std::isdigit(byteAt(q))))
                return std::string::npos;
        return end + 1;
    }

    Position after(Position from, const char* terminator) const
    {
        const Position found = text_.find(terminator, from);
        return found == std::string::npos ? text_.size() : found + std::strlen(terminator);
    }

    Position skipSpace(Position at) const
    {
        while (at < text_.size() && isSpace(byteAt(at)))
            ++at;
        return at;
    }

    // Just past the quote that closes a value opened before `at`.
    Position quoted(Position at, char quote) const
    {
        while (at < text_.size() && text_[at] != quote)
            at = step(at);
        return at < text_.size() ? at + 1 : text_.size();
    }

    // What starts with '<' at `at`, in the order the parser tells them apart.
    Position markup(Position at)
    {
        if (depth_ > 0 && startsAt(at, "</", false)) {
            --depth_;
            return after(at, ">");
        }
        if (startsAt(at, "<?xml", true))
            return declaration(at + 5);
        if (startsAt(at, "<!--", false))
            return after(at + 4, "-->");
        if (startsAt(at, "<![CDATA[", false))
            return after(at + 9, "]]>");
        if (startsAt(at, "<!", false))
            return after(at, ">");
        if (isNameStart(byteAt(at + 1)))
            return startTag(at + 1);
        return after(at, ">");
    }

    Position startTag(Position at)
    {
        deepest_ = std::max(deepest_, depth_ + 1);
        while (at < text_.size()) {
            const char c = text_[at];
            if (c == '>') {
                ++depth_;
                return at + 1;
            }
            if (c == '/' && byteAt(at + 1) == '>')
                return at + 2;
            if (c == '"' || c == '\'')
                at = quoted(at + 1, c);
            else
                ++at;
        }
        return at;
    }

    // Only the values of version, encoding and standalone are read as quoted;
    // anything else in a declaration ends at the first '>' or white space.
    Position declaration(Position at)
    {
        const bool topLevel = depth_ == 0;
        std::string encoding;
        while (at < text_.size()) {
            if (text_[at] == '>') {
                ++at;
                break;
            }
            at = skipSpace(at);
            const bool isEncoding = startsAt(at, "encoding", true);
            if (startsAt(at, "version", true) || isEncoding || startsAt(at, "standalone", true)) {
                while (at < text_.size() && isNameChar(byteAt(at)))
                    ++at;
                at = skipSpace(at);
                if (byteAt(at) != '=')
                    return text_.size(); // the parser gives up here
                at = skipSpace(at + 1);
                const Position valueStart = at;
                const char c = static_cast<char>(byteAt(at));
                if (c == '"' || c == '\'') {
                    at = quoted(at + 1, c);
                    if (isEncoding)
                        encoding = text_.substr(valueStart + 1, std::max<Position>(at - valueStart, 2) - 2);
                } else {
                    while (at < text_.size() && !isSpace(byteAt(at)) && text_[at] != '/' && text_[at] != '>') {
                        if (text_[at] == '"' || text_[at] == '\'')
                            return text_.size(); // the parser gives up here
                        ++at;
                    }
                    if (isEncoding)
                        encoding = text_.substr(valueStart, at - valueStart);
                }
            } else {
                while (at < text_.size() && text_[at] != '>' && !isSpace(byteAt(at)))
                    ++at;
            }
        }
        // The first declaration of the document decides how text is read after it.
        if (topLevel && !encodingKnown_) {
            encodingKnown_ = true;
            utf8_ = encoding.empty() || startsWithNoCase(encoding, "UTF-8") || startsWithNoCase(encoding, "UTF8");
            if (encoding.find('&') != std::string::npos) {
                encodingUnclear_ = true;
                if (flipUnclear_)
                    utf8_ = !utf8_;
            }
        }
        return at;
    }

    const std::string& text_;
    const int stopAbove_;
    const bool flipUnclear_;
    bool encodingUnclear_ = false;
    int depth_ = 0;
    int deepest_ = 0;
    bool encodingKnown_ = false;
    bool utf8_ = false;
};

} // namespace

int xmlNestingDepth(const std::string& text, int stopAbove)
{
    Scanner scanner(text, stopAbove, false);
    const int deepest = scanner.run();
    if (!scanner.encodingUnclear())
        return deepest;
    return std::max(deepest, Scanner(text, stopAbove, true).run());
}
