#include "configurators/apt_release_check.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "common/error.h"
#include "common/log.h"
#include "common/path_text.h"
#include "configurators/debian_apt_configurator.h"
#include "system/system_cmd.h"

namespace {

bool allDigits(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

std::string aptReleasePrefix(const std::string& vendor, const std::string& version)
{
    const std::string prefix = majorMinor(version);
    const std::string::size_type dot = version.find('.');
    if (vendor != "Debian" || dot == std::string::npos || version.find('.', dot + 1) != std::string::npos)
        return prefix;
    const std::string major = version.substr(0, dot);
    if (allDigits(major) && major.size() < 6 && std::atoi(major.c_str()) >= 7)
        return major;
    return prefix;
}

bool parseReleaseLine(const std::string& line, std::map<std::string, std::string>& fields)
{
    fields.clear();
    const std::string text = trim(line);
    static const std::string word = "release ";
    if (text.compare(0, word.size(), word) != 0)
        return false;
    std::string::size_type at = word.size();
    while (at <= text.size()) {
        std::string::size_type comma = text.find(',', at);
        if (comma == std::string::npos)
            comma = text.size();
        const std::string field = text.substr(at, comma - at);
        const std::string::size_type eq = field.find('=');
        if (eq != std::string::npos)
            fields[trim(field.substr(0, eq))] = field.substr(eq + 1);
        at = comma + 1;
    }
    return fields.count("v") != 0;
}

bool releaseMatches(const std::string& v, const std::string& prefix)
{
    if (v.compare(0, prefix.size(), prefix) != 0)
        return false;
    if (v.size() == prefix.size() || prefix.empty())
        return true;
    return !(std::isdigit(static_cast<unsigned char>(prefix[prefix.size() - 1])) &&
             std::isdigit(static_cast<unsigned char>(v[prefix.size()])));
}

void scanPolicyLine(const std::string& line, const std::string& prefix, AptReleaseScan& scan)
{
    if (!scan.cdromSeen && line.find("cdrom://") != std::string::npos)
        scan.cdromSeen = true;
    std::map<std::string, std::string> fields;
    if (!parseReleaseLine(line, fields))
        return;
    const std::string& version = fields["v"];
    LogRecord(3) << "DEBUG: checkSourceForCurrentRelease: " << version << std::endl;
    if (releaseMatches(version, prefix))
        scan.found = true;
    const auto section = fields.find("c");
    if (section != fields.end() && !section->second.empty()) {
        LogRecord(3) << "DEBUG: checkSourceForCurrentRelease: add found section '" << section->second << "' \n";
        scan.sections.insert(section->second);
    }
}

void DebianAPTConfigurator::checkSourceForCurrentRelease()
{
    const std::string& version = opsys.version();
    const std::string prefix = aptReleasePrefix(opsys.vendor(), version);
    LogRecord(3) << "DEBUG: checkSourceForCurrentRelease: find source for OS release " << version
                 << " (search for match without patch level- " << prefix << ")" << std::endl;

    AptReleaseScan scan;
    std::string output;
    {
        SystemCmd policy("apt-cache policy", SystemCmd::mode_read, false);
        char buffer[4096];
        std::string line;
        while (std::fgets(buffer, sizeof buffer, policy.getFile())) {
            output += buffer;
            line += buffer;
            if (line.empty() || line[line.size() - 1] != '\n')
                continue;
            scanPolicyLine(line, prefix, scan);
            line.clear();
        }
        if (!line.empty())
            scanPolicyLine(line, prefix, scan);
    }
    if (scan.cdromSeen)
        cdromSourceSeen_ = true;

    if (!scan.found)
        throw error() << "Not found source for system packages (release " + version +
                             ") in APT software sources configuration:\n" + output;

    const char* wanted[2] = {nullptr, nullptr};
    if (opsys.vendor() == "Ubuntu") {
        wanted[0] = "universe";
        wanted[1] = "multiverse";
    } else if (opsys.vendor() == "Debian") {
        wanted[0] = "contrib";
        wanted[1] = "non-free";
    }
    for (const char* section : wanted)
        if (section && !scan.sections.count(section))
            LogRecord(0) << std::string("Warning: not connected '") + section + "' repository section\n";
}
