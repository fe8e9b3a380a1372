#include "configurators/zypper_login_path.h"

#include "common/error.h"
#include "common/log.h"
#include "packages/version.h"
#include "system/program_output.h"

namespace {

// The first zypper whose libzypp reads "?credentials=".
const char* const firstZypperWithCredentialsFiles = "1.0";

bool isVersionText(const std::string& word)
{
    if (word.empty() || word[0] < '0' || word[0] > '9')
        return false;
    for (char c : word)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
              c == '+' || c == '~'))
            return false;
    return true;
}

} // namespace

std::string zypperVersionFrom(const std::vector<std::string>& lines)
{
    const std::string head = "zypper ";
    for (const std::string& line : lines) {
        if (line.compare(0, head.size(), head) != 0)
            continue;
        const std::string word = line.substr(head.size());
        if (isVersionText(word))
            return word;
    }
    return std::string();
}

ZypperLoginPath zypperLoginPath(const std::string& version)
{
    if (version.empty())
        return ZypperLoginPath::ownRepoFile;
    return Version(version) < Version(firstZypperWithCredentialsFiles) ? ZypperLoginPath::ownRepoFile
                                                                        : ZypperLoginPath::credentialsFile;
}

std::string installedZypperVersion()
{
    std::string version;
    try {
        version = zypperVersionFrom(getProgramOutputIn("/", {"zypper", "--version"}));
    } catch (const error& e) {
        LogRecord(1) << "Cannot ask zypper for its version: " << e.getText() << std::endl;
        return std::string();
    }
    LogRecord(2) << "zypper version: " << (version.empty() ? std::string("unknown") : version) << std::endl;
    return version;
}
