#include "configurators/bsd_ports_configurator.h"

#include <fstream>
#include <vector>

#include "common/fileops.h"
#include "common/path_text.h"
#include "common/regexp.h"
#include "sources/shell_words.h"

namespace {

const char* const dateMark = "QM_EXTRACTED_PORTS_DATE";
const char* const distSubdir = "${DIST_SUBDIR}";

} // namespace

bool BSDPortsConfigurator::hasPortsTree() const
{
    return fileops::is_file(portsdir + "/Makefile");
}

std::string BSDPortsConfigurator::getPortsDate() const
{
    const std::string path = portsdir + "/UPDATING";
    if (!fileops::exists(path))
        return std::string();
    Regexp pattern((std::string("^") + dateMark + ": (.+)$").c_str(), true);
    std::ifstream in(path.c_str());
    if (!in)
        return std::string();
    std::string date;
    std::string line;
    while (std::getline(in, line)) {
        if (pattern.matchSub(line))
            date = pattern.getMatch(1);
    }
    return date;
}

void BSDPortsConfigurator::normaliseMasterSites(std::string& text)
{
    const std::vector<std::string> words = splitShellWords(text);
    text.clear();
    for (std::string word : words) {
        if (!text.empty())
            text += ' ';
        if (word.find(distSubdir) != std::string::npos) {
            text += word;
            continue;
        }
        stripTrailing(word, '/');
        text += word + "/" + distSubdir + "/";
    }
}

void BSDPortsConfigurator::escapeForSed(std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size() * 2);
    for (char c : text) {
        // A bare line break would end the command and let the rest of the
        // value run as sed commands of its own.
        if (c == '&' || c == '/' || c == '\\' || c == '\n')
            escaped += '\\';
        escaped += c;
    }
    text.swap(escaped);
}
