#include "common/setting_line.h"

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/quoting.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameChar(char c, SettingNames names)
{
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || (names == SettingNames::parameterIds && c == '-');
}

bool isNameStart(char c, SettingNames names)
{
    return names == SettingNames::parameterIds ? isNameChar(c, names) : isLetter(c);
}

std::string::size_type skipBlanks(const std::string& line, std::string::size_type pos)
{
    while (pos < line.size() && isBlank(line[pos]))
        ++pos;
    return pos;
}

// A quoted segment starting at the quote at `pos`; returns the position after
// the closing quote.
std::string::size_type readQuoted(const std::string& line, std::string::size_type pos, std::string& value)
{
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"')
            return pos + 1;
        if (c != '\\' || pos + 1 == line.size()) {
            value += c;
            continue;
        }
        if (char byte; decodeHexEscape(line, pos, byte)) {
            value += byte;
            pos += 3;
        } else {
            value += line[++pos];
        }
    }
    error e(0, error::r_none, error::s_stable, 0);
    e << Messages::getMessage("err_noquote_closed");
    throw e;
}

void readValue(const std::string& line, std::string::size_type pos, std::string& value)
{
    for (;;) {
        if (line[pos] == '"') {
            pos = readQuoted(line, pos, value);
        } else {
            const std::string::size_type start = pos;
            while (pos < line.size() && !isBlank(line[pos]) && line[pos] != '#')
                ++pos;
            value.append(line, start, pos - start);
        }
        const std::string::size_type next = skipBlanks(line, pos);
        if (next == line.size() || line[next] == '#')
            return;
        value.append(line, pos, next - pos);
        pos = next;
    }
}

} // namespace

bool readSettingLine(std::istream& in, std::string& name, std::string& value, SettingLineEcho echo,
                     SettingNames names)
{
    name.clear();
    value.clear();
    std::string line;
    std::string::size_type pos = 0;
    for (;;) {
        if (!std::getline(in, line))
            return false;
        pos = skipBlanks(line, 0);
        if (pos < line.size() && line[pos] != '#')
            break;
    }

    if (!isNameStart(line[pos], names)) {
        error e(errkind::user);
        e << Messages::getMessage("err_rc_param");
        throw e;
    }
    const std::string::size_type nameStart = pos;
    while (pos < line.size() && isNameChar(line[pos], names))
        ++pos;
    name = line.substr(nameStart, pos - nameStart);
    const std::string shown = echo ? echo(name, line) : line;

    pos = skipBlanks(line, pos);
    if (pos == line.size() || line[pos] == '#') {
        error e(errkind::user);
        e << formatMessage("err_rc_line", shown);
        throw e;
    }
    if (line[pos] != '=') {
        error e(errkind::user);
        e << formatMessage("err_rc_eqsign", shown);
        throw e;
    }
    pos = skipBlanks(line, pos + 1);
    if (pos == line.size() || line[pos] == '#') {
        error e(errkind::user);
        e << formatMessage("err_rc_value", shown);
        throw e;
    }
    readValue(line, pos, value);
    return true;
}
