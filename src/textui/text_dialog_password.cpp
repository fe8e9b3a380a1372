#include "textui/text_dialog.h"

#include <istream>
#include <ostream>

#include "common/messages.h"
#include "textui/console_line.h"
#include "textui/echo_off.h"

std::string TextDialog::readNoEcho() const
{
    console_.out->flush();
    std::string line;
    {
        textui::EchoOff quiet(console_.terminal);
        line = textui::readConsoleLine(*console_.in);
        if (!quiet.active())
            return line;
    }
    // The Enter that the terminal did not echo.
    *console_.out << "\n";
    return line;
}

std::string TextDialog::readPassword(const std::string& prompt, const std::string& defaultText) const
{
    std::ostream& out = *console_.out;
    for (;;) {
        out << prompt;
        if (!defaultText.empty())
            out << " [" << std::string(defaultText.size(), '*') << "]";
        out << ": ";
        const std::string first = readNoEcho();
        if (first.empty()) {
            if (!defaultText.empty())
                return defaultText;
            continue;
        }
        out << "\n" << Messages::getMessage("retype_password");
        const std::string second = readNoEcho();
        if (first == second)
            return first;
        out << Messages::getMessage("err_passwds_missmatch") << "\n";
    }
}
