#include "sources/shell_words.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::vector<std::string> splitShellWords(const std::string& line)
{
    std::vector<std::string> words;
    const std::string::size_type end = line.size();
    std::string::size_type pos = 0;

    for (;;) {
        while (pos < end && isSpace(line[pos]))
            ++pos;
        if (pos == end)
            return words;

        const char quote = (line[pos] == '"' || line[pos] == '\'') ? line[pos] : '\0';
        if (quote)
            ++pos;

        std::string word;
        while (pos < end) {
            const char c = line[pos];
            if (quote ? c == quote : isSpace(c))
                break;
            if (quote == '"' && c == '\\') {
                ++pos;
                if (pos == end)
                    break;
            }
            word += line[pos];
            ++pos;
        }

        if (quote && pos < end) {
            ++pos; // the closing quote
            if (pos < end && !isSpace(line[pos]))
                throw error(errkind::unclassified) << formatMessage("err_spsepval", line);
        }
        words.push_back(word);
    }
}
