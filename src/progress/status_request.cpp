#include "progress/status_request.h"

#include <algorithm>

#include "common/tinybind.h"

namespace {

typedef std::string::size_type Position;

bool startsAt(const std::string& text, Position at, const char* prefix)
{
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Just past the end of a start tag that begins at `at`, or npos. Quoted
// attribute values may hold '>'.
Position startTagEnd(const std::string& text, Position at, bool& selfClosing)
{
    char quote = 0;
    char last = 0;
    for (Position i = at + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            selfClosing = last == '/';
            return i + 1;
        }
        last = c;
    }
    return std::string::npos;
}

// Just past `terminator` from `from` on, or npos.
Position after(const std::string& text, Position from, const char* terminator)
{
    const Position found = text.find(terminator, from);
    return found == std::string::npos ? found : found + std::char_traits<char>::length(terminator);
}

// The deepest nesting of start tags, stopping early once it passes the bound.
// Comments and character data are skipped as the parser skips them; a text that
// ends inside markup is measured up to there (the parser refuses it anyway).
int nestingDepth(const std::string& text)
{
    int depth = 0;
    int deepest = 0;
    Position i = text.find('<');
    while (i != std::string::npos && deepest <= StatusRequestBounds::maxDepth) {
        Position next;
        if (startsAt(text, i, "<!--")) {
            next = after(text, i + 4, "-->");
        } else if (startsAt(text, i, "<![CDATA[")) {
            next = after(text, i + 9, "]]>");
        } else if (startsAt(text, i, "</")) {
            depth = std::max(depth - 1, 0);
            next = after(text, i, ">");
        } else if (startsAt(text, i, "<?") || startsAt(text, i, "<!")) {
            next = after(text, i, ">");
        } else {
            bool selfClosing = false;
            next = startTagEnd(text, i, selfClosing);
            deepest = std::max(deepest, depth + 1);
            if (!selfClosing)
                ++depth;
        }
        i = next == std::string::npos ? next : text.find('<', next);
    }
    return deepest;
}

} // namespace

bool statusRequestShapeAllowed(const std::string& text)
{
    // The counts come first and see every byte: whatever the depth scan may be
    // led to skip, these bound the parser's work.
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '<')) > StatusRequestBounds::maxMarkup)
        return false;
    if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '=')) > StatusRequestBounds::maxAttributes)
        return false;
    return nestingDepth(text) <= StatusRequestBounds::maxDepth;
}

StatusRequest readStatusRequest(const std::string& text)
{
    StatusRequest request;
    if (!statusRequestShapeAllowed(text))
        return request;
    try {
        const tinybind::Document document = tinybind::Document::fromText(text);
        request.readable = true;
        if (const TiXmlElement* root = document.RootElement()) {
            if (const char* value = root->Attribute("cookie")) {
                request.cookie = value;
                request.hasCookie = true;
            }
        }
    } catch (const tinybind::err&) {
    }
    return request;
}
