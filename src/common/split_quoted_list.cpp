#include "common/split_quoted_list.h"

#include <cstring>

#include "common/error.h"
#include "common/messages.h"

namespace {

bool isWhite(char c)
{
    return c != '\0' && std::strchr(" \t\n\v\f\r", c) != nullptr;
}

} // namespace

std::vector<std::string> splitQuotedList(const std::string& text)
{
    std::vector<std::string> items;
    const std::string::size_type end = text.size();
    std::string::size_type pos = 0;
    for (;;) {
        while (pos < end && isWhite(text[pos]))
            ++pos;
        if (pos == end)
            return items;

        if (text[pos] == '"') {
            std::string item;
            for (++pos; pos < end; ++pos) {
                if (text[pos] == '\\' && pos + 1 < end && text[pos + 1] == '"') {
                    item += '"';
                    ++pos;
                } else if (text[pos] == '"') {
                    ++pos;
                    break;
                } else {
                    item += text[pos];
                }
            }
            items.push_back(item);
            const std::string::size_type comma = text.find(',', pos);
            if (comma == std::string::npos)
                return items;
            pos = comma + 1;
            continue;
        }

        // The first character is taken before any separator test, so a comma
        // directly after a separator starts the next item.
        const std::string::size_type start = pos++;
        while (pos < end && !isWhite(text[pos]) && text[pos] != ',')
            ++pos;
        items.push_back(text.substr(start, pos - start));
        while (pos < end && isWhite(text[pos]))
            ++pos;
        if (pos == end)
            return items;
        if (text[pos] != ',') {
            error e;
            e << Messages::getMessage("err_csv_no_quote");
            throw e;
        }
        ++pos;
    }
}
