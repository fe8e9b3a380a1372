#include "textui/text_dialog.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>

#include "common/conversions.h"
#include "common/error.h"
#include "common/fileops.h"
#include "common/messages.h"
#include "common/port_range.h"
#include "common/regexp.h"
#include "textui/console_line.h"

namespace {

// stringToInt's rule within 32 bits; false when refused.
bool lineNumber(const std::string& line, int& value)
{
    std::int64_t read = 0;
    try {
        read = stringToInt(line);
    } catch (const error&) {
        return false;
    }
    if (read < INT32_MIN || read > INT32_MAX)
        return false;
    value = static_cast<int>(read);
    return true;
}

// The whole line read as a number, blanks around it allowed.
bool lineFloat(const std::string& line, float& value)
{
    std::istringstream s(line);
    float read = 0;
    if (!(s >> read))
        return false;
    s >> std::ws;
    if (!s.eof())
        return false;
    value = read;
    return true;
}

} // namespace

std::string TextDialog::ask(const std::string& prompt, const std::string& shownDefault) const
{
    std::ostream& out = *console_.out;
    out << prompt;
    if (!shownDefault.empty())
        out << " [" << shownDefault << "]";
    out << ": ";
    out.flush();
    return textui::readConsoleLine(*console_.in);
}

std::string TextDialog::readString(const std::string& prompt, const std::string& defaultText) const
{
    const std::string line = ask(prompt, defaultText);
    return line.empty() ? defaultText : line;
}

int TextDialog::readNumber(const std::string& prompt, int defaultValue) const
{
    const bool hasDefault = defaultValue != NO_DEFAULT;
    for (;;) {
        const std::string line = ask(prompt, hasDefault ? std::to_string(defaultValue) : std::string());
        if (line.empty() && hasDefault)
            return defaultValue;
        int value = 0;
        if (lineNumber(line, value))
            return value;
        *console_.out << Messages::getMessage("wizard_invalid_input") << "\n";
    }
}

int TextDialog::readPort(const std::string& prompt, int defaultValue) const
{
    for (;;) {
        const int port = readNumber(prompt, defaultValue);
        if (isPortInRange(port))
            return port;
        *console_.out << Messages::getMessage("wizard_invalid_input") << "\n";
    }
}

float TextDialog::readFloat(const std::string& prompt, float defaultValue) const
{
    std::ostringstream shown;
    shown << static_cast<double>(defaultValue);
    for (;;) {
        const std::string line = ask(prompt, shown.str());
        if (line.empty())
            return defaultValue;
        float value = 0;
        if (lineFloat(line, value))
            return value;
        *console_.out << Messages::getMessage("err_not_float_number") << "\n";
    }
}

std::string TextDialog::readMatching(const std::string& prompt, const std::string& defaultText,
                                     const std::vector<const char*>& rules, const char* refusalId) const
{
    std::vector<Regexp> compiled;
    for (const char* rule : rules)
        compiled.emplace_back(rule, false);
    for (;;) {
        const std::string line = ask(prompt, defaultText);
        if (line.empty())
            return defaultText;
        if (matchAny(compiled, line))
            return line;
        *console_.out << Messages::getMessage(refusalId) << "\n";
    }
}

std::string TextDialog::readEmail(const std::string& prompt, const std::string& defaultText) const
{
    return readMatching(prompt, defaultText, {".+@.+"}, "err_not_email");
}

std::string TextDialog::readDomain(const std::string& prompt, const std::string& defaultText) const
{
    return readMatching(prompt, defaultText, {".+(\\..+)+"}, "err_not_domain");
}

std::string TextDialog::readHost(const std::string& prompt, const std::string& defaultText) const
{
    return readMatching(prompt, defaultText, {".+(\\..+)+", "\\d+\\.\\d+\\.\\d+\\.\\d+"}, "err_not_hostname");
}

std::string TextDialog::readUrl(const std::string& prompt, const std::string& defaultText) const
{
    return readMatching(prompt, defaultText, {"\\w+://.+/.*"}, "err_not_url");
}

std::string TextDialog::readFile(const std::string& prompt, const std::string& defaultText, bool mustExist) const
{
    for (;;) {
        const std::string line = ask(prompt, defaultText);
        if (line.empty())
            return defaultText;
        if (!mustExist || fileops::exists(line))
            return line;
        *console_.out << Messages::getMessage("wizard_no_such_file") << "\n";
    }
}

int TextDialog::selectItem(const std::string& title, const std::vector<std::string>& items, int defaultIndex) const
{
    if (items.size() < 2)
        return 0;
    std::ostream& out = *console_.out;
    for (;;) {
        out << title << "\n";
        for (std::size_t i = 0; i < items.size(); ++i)
            out << i + 1 << ") " << items[i] << "\n";
        out << Messages::getMessage("select_item_number");
        out.flush();
        const std::string line = textui::readConsoleLine(*console_.in);
        if (line.empty() && defaultIndex >= 0)
            return defaultIndex;
        int number = 0;
        if (!lineNumber(line, number)) {
            out << Messages::getMessage("err_non_digit") << "\n";
            continue;
        }
        if (number >= 1 && static_cast<std::size_t>(number) <= items.size())
            return number - 1;
        out << Messages::getMessage("wizard_no_item_num") << "\n";
    }
}
