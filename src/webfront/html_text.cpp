#include "webfront/html_text.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include <strings.h>

namespace {

const char* const allowedElements[] = {"p",  "br", "b",  "i",    "em",  "strong",
                                       "ul", "ol", "li", "span", "div", "a"};

bool isAllowed(const std::string& name)
{
    for (const char* allowed : allowedElements)
        if (name == allowed)
            return true;
    return false;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isLetter(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Length of the character reference at `at` ("&name;", "&#123;", "&#x1f;")
// that ends before `limit`, 0 when none.
std::size_t referenceLength(const std::string& text, std::size_t at, std::size_t limit)
{
    std::size_t end = at + 1;
    if (end < limit && text[end] == '#') {
        ++end;
        const bool hex = end < limit && (text[end] == 'x' || text[end] == 'X');
        if (hex)
            ++end;
        const std::size_t digits = end;
        while (end < limit && (hex ? std::isxdigit(static_cast<unsigned char>(text[end]))
                                         : std::isdigit(static_cast<unsigned char>(text[end]))))
            ++end;
        if (end == digits)
            return 0;
    } else {
        if (end >= limit || !isLetter(text[end]))
            return 0;
        while (end < limit && std::isalnum(static_cast<unsigned char>(text[end])))
            ++end;
    }
    return end < limit && text[end] == ';' ? end + 1 - at : 0;
}

// Escapes markup characters but keeps character references the text already holds.
void appendText(std::string& out, const std::string& text, std::size_t from, std::size_t to)
{
    for (std::size_t at = from; at < to; ++at) {
        const char c = text[at];
        if (c == '&') {
            const std::size_t n = referenceLength(text, at, to);
            if (n > 0) {
                out.append(text, at, n);
                at += n - 1;
            } else {
                out += "&amp;";
            }
        } else if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '"') {
            out += "&quot;";
        } else if (c == '\'') {
            out += "&#39;";
        } else {
            out += c;
        }
    }
}

// The common references an attribute value may hold, resolved, so that the
// link check sees the address the browser would follow. Others stay as they
// are: no scheme can hide behind them, since the check wants "http" first.
std::string decodeReferences(const std::string& value)
{
    static const struct {
        const char* name;
        char c;
    } named[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    for (std::size_t at = 0; at < value.size(); ++at) {
        const std::size_t n = value[at] == '&' ? referenceLength(value, at, value.size()) : 0;
        if (n == 0) {
            out += value[at];
            continue;
        }
        const std::string body = value.substr(at + 1, n - 2);
        bool done = false;
        if (body[0] == '#') {
            const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
            const long code = std::strtol(body.c_str() + (hex ? 2 : 1), nullptr, hex ? 16 : 10);
            if (code > 0 && code < 128) {
                out += static_cast<char>(code);
                done = true;
            }
        } else {
            for (const auto& entity : named)
                if (body == entity.name) {
                    out += entity.c;
                    done = true;
                }
        }
        if (!done)
            out.append(value, at, n);
        at += n - 1;
    }
    return out;
}

struct Tag {
    std::string name; // lower case
    bool closing = false;
    std::vector<std::pair<std::string, std::string> > attributes; // names lower case, values decoded
};

// Reads the tag whose '<' is at `at`; returns the position after its '>', or
// npos when the tag never ends (then it is no tag).
std::size_t readTag(const std::string& html, std::size_t at, Tag& tag)
{
    std::size_t p = at + 1;
    if (html[p] == '/') {
        tag.closing = true;
        ++p;
    }
    const std::size_t nameStart = p;
    while (p < html.size() && !isSpace(html[p]) && html[p] != '/' && html[p] != '>')
        ++p;
    tag.name = lower(html.substr(nameStart, p - nameStart));
    for (;;) {
        while (p < html.size() && (isSpace(html[p]) || html[p] == '/'))
            ++p;
        if (p >= html.size())
            return std::string::npos;
        if (html[p] == '>')
            return p + 1;
        const std::size_t attributeStart = p;
        ++p; // a stray '=' or quote starts a name, as in a browser
        while (p < html.size() && !isSpace(html[p]) && html[p] != '/' && html[p] != '>' && html[p] != '=')
            ++p;
        const std::string name = lower(html.substr(attributeStart, p - attributeStart));
        std::size_t q = p;
        while (q < html.size() && isSpace(html[q]))
            ++q;
        std::string value;
        if (q < html.size() && html[q] == '=') {
            ++q;
            while (q < html.size() && isSpace(html[q]))
                ++q;
            if (q < html.size() && (html[q] == '"' || html[q] == '\'')) {
                const std::size_t close = html.find(html[q], q + 1);
                if (close == std::string::npos)
                    return std::string::npos;
                value = html.substr(q + 1, close - q - 1);
                p = close + 1;
            } else {
                const std::size_t valueStart = q;
                while (q < html.size() && !isSpace(html[q]) && html[q] != '>')
                    ++q;
                value = html.substr(valueStart, q - valueStart);
                p = q;
            }
        }
        tag.attributes.emplace_back(name, decodeReferences(value));
    }
}

// Where the raw text of a script or style element ends: after its closing
// tag, or at the end of the text.
std::size_t rawTextEnd(const std::string& html, std::size_t from, const std::string& name)
{
    for (std::size_t at = html.find("</", from); at != std::string::npos; at = html.find("</", at + 2)) {
        if (strncasecmp(html.c_str() + at + 2, name.c_str(), name.size()) != 0)
            continue;
        const char after = at + 2 + name.size() < html.size() ? html[at + 2 + name.size()] : '>';
        if (!isSpace(after) && after != '>' && after != '/')
            continue;
        const std::size_t close = html.find('>', at);
        return close == std::string::npos ? html.size() : close + 1;
    }
    return html.size();
}

class Sanitiser {
public:
    explicit Sanitiser(const std::string& html) : html_(html) {}

    std::string run()
    {
        std::size_t at = 0;
        while (at < html_.size()) {
            const std::size_t lt = html_.find('<', at);
            const std::size_t textEnd = lt == std::string::npos ? html_.size() : lt;
            appendText(out_, html_, at, textEnd);
            if (lt == std::string::npos)
                break;
            at = markupAt(lt);
        }
        while (!open_.empty()) {
            out_ += "</" + open_.back() + ">";
            open_.pop_back();
        }
        return out_;
    }

private:
    // Handles the '<' at `at`; returns where the text goes on.
    std::size_t markupAt(std::size_t at)
    {
        const char next = at + 1 < html_.size() ? html_[at + 1] : '\0';
        if (html_.compare(at, 4, "<!--") == 0) {
            const std::size_t end = html_.find("-->", at + 4);
            return end == std::string::npos ? html_.size() : end + 3;
        }
        if (next == '!' || next == '?') {
            const std::size_t end = html_.find('>', at);
            return end == std::string::npos ? html_.size() : end + 1;
        }
        const char first = next == '/' && at + 2 < html_.size() ? html_[at + 2] : next;
        Tag tag;
        const std::size_t end = isLetter(first) && !unterminated_ ? readTag(html_, at, tag) : std::string::npos;
        if (end == std::string::npos) {
            // A tag that runs to the end makes the rest text: reading every
            // later '<' to the end again would take quadratic time.
            unterminated_ = unterminated_ || isLetter(first);
            out_ += "&lt;";
            return at + 1;
        }
        if (!tag.closing && (tag.name == "script" || tag.name == "style"))
            return rawTextEnd(html_, end, tag.name);
        if (isAllowed(tag.name)) {
            if (tag.closing)
                close(tag.name);
            else
                open(tag);
        }
        return end;
    }

    void open(const Tag& tag)
    {
        if (tag.name == "br") {
            out_ += "<br />";
            return;
        }
        out_ += "<" + tag.name;
        if (tag.name == "a") {
            bool href = false;
            bool target = false;
            for (const auto& attribute : tag.attributes) {
                if (attribute.first == "href" && !href) {
                    href = true;
                    if (webfront::isWebLink(attribute.second))
                        out_ += " href=\"" + webfront::escapeHtml(attribute.second) + "\"";
                } else if (attribute.first == "target" && !target) {
                    target = true;
                    out_ += " target=\"" + webfront::escapeHtml(attribute.second) + "\"";
                }
            }
        }
        out_ += ">";
        open_.push_back(tag.name);
    }

    // Closes the innermost open element of that name and all inside it; a
    // close for an element not open is dropped.
    void close(const std::string& name)
    {
        for (std::size_t i = open_.size(); i-- > 0;) {
            if (open_[i] != name)
                continue;
            while (open_.size() > i) {
                out_ += "</" + open_.back() + ">";
                open_.pop_back();
            }
            return;
        }
    }

    const std::string& html_;
    std::string out_;
    std::vector<std::string> open_;
    bool unterminated_ = false;
};

} // namespace

std::string webfront::escapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

bool webfront::isWebLink(const std::string& url)
{
    return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}

std::string webfront::safeWarningHtml(const std::string& html)
{
    return Sanitiser(html).run();
}
