// An ftp:// source is refused before APT is touched where APT would not fetch
// from it: apt-get update would only warn, and the run would end much later
// on packages APT cannot locate.
#include "configurators/apt_ftp_method.h"

#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/secret_mask.h"
#include "configurators/debian_apt_configurator.h"
#include "packages/deb_version.h"
#include "system/program_output.h"

namespace {

const char* const firstAptWithFtpOff = "1.9~";

// "NAME='value'" with a quote inside written '\'', as apt-config shell
// prints it; other lines are left out.
std::map<std::string, std::string> assignments(const std::vector<std::string>& lines)
{
    std::map<std::string, std::string> values;
    for (const std::string& line : lines) {
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos || line.size() < equals + 3 || line[equals + 1] != '\'' ||
            line[line.size() - 1] != '\'')
            continue;
        const std::string quoted = line.substr(equals + 2, line.size() - equals - 3);
        std::string value;
        for (std::string::size_type at = 0; at < quoted.size(); ++at) {
            if (quoted.compare(at, 4, "'\\''") == 0) {
                value += '\'';
                at += 3;
            } else {
                value += quoted[at];
            }
        }
        values[line.substr(0, equals)] = value;
    }
    return values;
}

bool isProgramFile(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool isFtpLocation(std::string location)
{
    toLower(location);
    return location.compare(0, 6, "ftp://") == 0;
}

} // namespace

std::vector<std::string> aptFtpMethodQuery()
{
    return {"SET", "Dir::Bin::Methods::ftp", "PROGRAM", "Dir::Bin::Methods::ftp/f", "METHODS", "Dir::Bin::Methods/d"};
}

AptMethodState aptFtpMethodState(const std::vector<std::string>& answer, const std::string& aptVersion,
                                 const std::function<bool(const std::string&)>& isProgram)
{
    const std::map<std::string, std::string> values = assignments(answer);
    const auto set = values.find("SET");
    if (set == values.end()) {
        if (!aptVersion.empty() && !(DebVersion(aptVersion) < DebVersion(firstAptWithFtpOff)))
            return AptMethodState::switchedOff;
        const auto methods = values.find("METHODS");
        const std::string dir = methods == values.end() ? std::string() : methods->second;
        if (dir.empty())
            return AptMethodState::missing;
        return isProgram(dir + (endsWith(dir, "/") ? "" : "/") + "ftp") ? AptMethodState::on
                                                                          : AptMethodState::missing;
    }
    if (set->second.empty() || set->second == "false")
        return AptMethodState::switchedOff;
    const auto program = values.find("PROGRAM");
    return program != values.end() && isProgram(program->second) ? AptMethodState::on : AptMethodState::missing;
}

void DebianAPTConfigurator::refuseFtpWithoutMethod() const
{
    if (!isFtpLocation(location))
        return;
    std::vector<std::string> argv = {"apt-config", "shell"};
    for (const std::string& word : aptFtpMethodQuery())
        argv.push_back(word);
    std::vector<std::string> answer;
    try {
        answer = getProgramOutputIn("/", argv);
    } catch (const error& e) {
        // Not knowing is no reason to refuse: apt-get update still says why.
        LogRecord(1) << "Warning: APT's configuration could not be read: " << e.getText() << std::endl;
        return;
    }
    const AptMethodState state = aptFtpMethodState(answer, installedAptVersion(), isProgramFile);
    if (state == AptMethodState::on)
        return;
    LogRecord(2) << "APT's ftp method is " << (state == AptMethodState::missing ? "missing" : "switched off")
                 << std::endl;
    throw error(errkind::user) << formatMessage("err_apt_ftp_method_off", maskUrlCredentials(location));
}
