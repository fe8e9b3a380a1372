#include "webfront/template_expander.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/log.h"
#include "common/messages.h"

namespace {

const std::size_t maxNameLength = 128;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isFormCharacter(char c)
{
    return c == '@' || c == '#' || c == '^' || c == '/';
}

bool isTrue(const std::string& value)
{
    return !value.empty() && value != "0" && value != "false" && value != "no";
}

const std::string& lookUp(PageValues& values, char form, const std::string& name)
{
    PageValues::iterator it = values.find(name);
    if (it != values.end())
        return it->second;
    LogRecord(3) << "Notice: send_html_chunk() encountered unresolved tag reference: '" << form << name << "'"
                 << std::endl;
    return values[name];
}

class Expansion {
public:
    Expansion(HttpRequest& request, const char* text, std::size_t length, PageValues& values)
        : request_(request), text_(text), length_(length), values_(values)
    {
        // The bottom entry has an empty name, which no closing tag can carry.
        stack_.emplace_back(std::string(), true);
    }

    void run()
    {
        std::size_t at = 0;
        while (at < length_) {
            if (text_[at] != '{') {
                const void* brace = std::memchr(text_ + at, '{', length_ - at);
                const std::size_t end = brace ? static_cast<const char*>(brace) - text_ : length_;
                copy(text_ + at, end - at);
                at = end;
                continue;
            }
            at = tagAt(at);
        }
        if (stack_.size() > 1)
            LogRecord(3) << "Warning: send_html_chunk() has conditions stack in invalid state upon completion"
                         << std::endl;
    }

private:
    void copy(const char* bytes, std::size_t n)
    {
        if (on() && n > 0)
            request_.write(bytes, n);
    }

    bool on() const { return stack_.back().second; }

    // Handles the '{' at `at`; returns where scanning goes on.
    std::size_t tagAt(std::size_t at)
    {
        if (at + 1 < length_ && text_[at + 1] == '!')
            return commentEnd(at + 2);

        char form = 0;
        std::size_t nameStart = at + 1;
        if (at + 1 < length_ && isFormCharacter(text_[at + 1])) {
            form = text_[at + 1];
            ++nameStart;
        }
        std::size_t nameEnd = nameStart;
        while (nameEnd < length_ && nameEnd - nameStart < maxNameLength && !isBlank(text_[nameEnd]) &&
               text_[nameEnd] != '}')
            ++nameEnd;
        if (nameEnd == nameStart || nameEnd >= length_ || text_[nameEnd] != '}') {
            if (nameEnd != nameStart)
                LogRecord(3) << "Warning: send_html_chunk() skipped what looks like a tag, but does not conform to "
                                "constraints: '"
                             << std::string(text_ + nameStart, nameEnd - nameStart) << "'" << std::endl;
            copy(text_ + at, 1);
            return at + 1;
        }
        apply(form, std::string(text_ + nameStart, nameEnd - nameStart));
        return nameEnd + 1;
    }

    // A comment runs to the first "!}" from `from` on, else to the end.
    std::size_t commentEnd(std::size_t from) const
    {
        for (std::size_t at = from; at + 1 < length_; ++at)
            if (text_[at] == '!' && text_[at + 1] == '}')
                return at + 2;
        return length_;
    }

    void apply(char form, const std::string& name)
    {
        if (form == 0) {
            if (on()) {
                const std::string& message = Messages::getMessage(name.c_str());
                request_.write(message.data(), message.size());
            }
            return;
        }
        const std::string& value = lookUp(values_, form, name);
        switch (form) {
        case '@':
            copy(value.data(), value.size());
            break;
        case '#':
            stack_.emplace_back(name, on() && isTrue(value));
            break;
        case '^':
            stack_.emplace_back(name, on() && !isTrue(value));
            break;
        default: // '/'
            if (stack_.back().first == name) {
                stack_.pop_back();
            } else {
                // One piece: the log marks an empty piece, and the bottom entry's name is empty.
                LogRecord(3) << "Warning: send_html_chunk() encountered invalid bracket sequence: expecting '" +
                                    stack_.back().first + "', got '" + name + "'"
                             << std::endl;
            }
            break;
        }
    }

    HttpRequest& request_;
    const char* text_;
    std::size_t length_;
    PageValues& values_;
    // (block name, output on): the switch is always the top entry's.
    std::vector<std::pair<std::string, bool> > stack_;
};

} // namespace

void webfront::sendHtmlChunk(HttpRequest& request, const char* text, std::size_t length, PageValues& values)
{
    Expansion(request, text, length, values).run();
}
