#include "textui/text_dialog.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <ostream>

#include "common/log.h"
#include "common/messages.h"
#include "common/options.h"
#include "progress/cancellation.h"
#include "textui/clear_screen.h"
#include "textui/console_line.h"
#include "textui/word_wrap.h"

namespace {

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads `line` the way strtol does with base 10 (leading blanks, a sign, the
// digits up to the first other character; none gives 0). False for a value
// outside 32 bits: a wrapped value would pick another row.
bool menuNumber(const std::string& line, int& value)
{
    errno = 0;
    const long long read = std::strtoll(line.c_str(), nullptr, 10);
    if (errno == ERANGE || read < INT32_MIN || read > INT32_MAX)
        return false;
    value = static_cast<int>(read);
    return true;
}

} // namespace

TextDialog::TextDialog(const textui::Console& console) : console_(console) {}

void TextDialog::showHeader(const std::string& title) const
{
    std::ostream& out = *console_.out;
    if (noClearScreen) {
        out << "\n\n\n\n\n";
    } else {
        // The clear program writes to our standard output: what is ours goes first.
        out.flush();
        textui::clearScreen();
    }
    out << title << "\n" << std::string(79, '=') << "\n\n";
}

TextDialog::Choice TextDialog::readChoice(char defaultLetter) const
{
    std::istream& in = *console_.in;
    std::ostream& out = *console_.out;
    for (;;) {
        out.flush();
        std::string line;
        std::getline(in, line);
        // Ctrl-C and a lost terminal cut the read short: that is a stop, not the
        // end of the input.
        if (cancellation::takeRequest()) {
            in.clear();
            cancellation::checkPoint();
        }
        if (!in || in.eof())
            throw textui::userLostError();

        if (line.empty())
            return Choice{0, 0, defaultLetter};
        if (isAsciiLetter(line[0])) {
            if (line.size() == 1)
                return Choice{0, 0, static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])))};
        } else {
            int number = 0;
            if (menuNumber(line, number))
                return Choice{1, number, 0};
        }
        out << Messages::getMessage("wizard_invalid_input") << "\n";
    }
}

void TextDialog::showMessage(const std::string& text) const
{
    std::ostream& out = *console_.out;
    // As wide as the page header's rule, broken between words.
    out << "\n\n" << textui::wrapWords(text, 79) << "\n";
    LogRecord(1) << text << "\n";
    out << Messages::getMessage("message_press_enter") << " ";
    out.flush();
    // The whole line: what was typed before Enter must not answer the next read.
    textui::readConsoleLine(*console_.in);
}
