#include "installers/apt_dry_run_line.h"

namespace {

bool allOf(const std::string& text, const char* allowedPunctuation, bool upperCase)
{
    if (text.empty())
        return false;
    for (char c : text) {
        const bool fits = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (upperCase && c >= 'A' && c <= 'Z') ||
                          std::string(allowedPunctuation).find(c) != std::string::npos;
        if (!fits)
            return false;
    }
    return true;
}

// The text between `open` at `pos` and the next `close`; moves `pos` past the
// closing character and one blank after it.
bool takeEnclosed(const std::string& line, std::string::size_type& pos, char open, char close, std::string& inside)
{
    if (pos >= line.size() || line[pos] != open)
        return false;
    const std::string::size_type end = line.find(close, pos + 1);
    if (end == std::string::npos)
        return false;
    inside = line.substr(pos + 1, end - pos - 1);
    pos = end + 1;
    if (pos < line.size() && line[pos] == ' ')
        ++pos;
    return true;
}

} // namespace

bool readAptDryRunLine(const std::string& line, AptDryRunLine& out)
{
    if (line.size() < 6 || line[4] != ' ')
        return false;
    const std::string verb = line.substr(0, 4);
    const bool removal = verb == "Remv" || verb == "Purg";
    if (!removal && verb != "Inst" && verb != "Conf")
        return false;

    std::string::size_type pos = 5;
    std::string::size_type end = line.find(' ', pos);
    if (end == std::string::npos)
        end = line.size();
    const std::string word = line.substr(pos, end - pos);
    pos = end < line.size() ? end + 1 : end;
    const std::string::size_type colon = word.find(':');
    const std::string name = word.substr(0, colon);
    const std::string arch = colon == std::string::npos ? std::string() : word.substr(colon + 1);
    // Debian's package names are lower case; anything else is not an action line.
    if (!allOf(name, "+.-", false) || (colon != std::string::npos && !allOf(arch, "-", false)))
        return false;

    std::string installed;
    std::string offered;
    takeEnclosed(line, pos, '[', ']', installed);
    if (takeEnclosed(line, pos, '(', ')', offered))
        offered = offered.substr(0, offered.find(' '));
    if (!offered.empty() && !allOf(offered, ".+:~-", true))
        return false;
    if (offered.empty() && !removal)
        return false;

    out.verb = verb;
    out.name = name;
    out.arch = arch;
    out.version = offered.empty() ? installed : offered;
    return true;
}
