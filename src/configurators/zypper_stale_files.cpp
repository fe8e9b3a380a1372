// The zypper files of a run that never came to its restore (killed, a
// crash, the machine gone down) or that kept them (--skip-cleanup): known by
// the product's marks, removed before this run adds its own, as the APT
// configurator sweeps its files of an earlier run.
#include "configurators/zypper_configurator.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/log.h"
#include "common/private_file.h"
#include "configurators/apt_file_replace.h"
#include "configurators/zypper_product_files.h"
#include "system/run_command.h"

namespace {

std::vector<std::string> entriesOf(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* listing = ::opendir(dir.c_str());
    if (!listing)
        return names;
    while (const dirent* entry = ::readdir(listing))
        names.push_back(entry->d_name);
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

bool isRegularFile(const std::string& path, bool linkToo = false)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || (linkToo && S_ISLNK(st.st_mode)));
}

void removeEntry(const std::string& path)
{
    if (::unlink(path.c_str()) == 0)
        LogRecord(2) << "Removed " << path << ", left by an earlier run of the installer" << std::endl;
    else if (errno != ENOENT)
        LogRecord(1) << "Warning: cannot remove " << path << ", left by an earlier run of the installer: "
                     << systemErrorText(errno) << std::endl;
}

} // namespace

void ZypperConfigurator::removeStaleFiles()
{
    for (const std::string& name : entriesOf(reposDir)) {
        const std::string path = reposDir + "/" + name;
        const std::string replaced = replacedNameOf(name);
        const bool temporary = !replaced.empty() && isZypperRepoFileName(replaced);
        if ((!temporary && !isZypperRepoFileName(name)) || !isRegularFile(path))
            continue;
        std::string content;
        try {
            content = aptfile::read(path);
        } catch (const error& e) {
            LogRecord(1) << "Warning: cannot read " << path << ": " << e.getText() << std::endl;
            continue;
        }
        const std::vector<std::string> ours = productsAliases(content);
        if (ours.empty())
            continue;
        // zypper reads no temporary; a file it reads goes through its own
        // removal, which takes the alias's caches too.
        if (!temporary) {
            for (const std::string& alias : ours) {
                LogRecord(1) << "Info: removing the zypper repository " << alias
                             << ", left by an earlier run of the installer" << std::endl;
                try {
                    runCommand(removeCommand(alias).c_str(), false, false, nullptr);
                } catch (const error& e) {
                    LogRecord(1) << "Warning: cannot remove the zypper repository " << alias << ": " << e.getText()
                                 << std::endl;
                }
            }
        }
        // Other sections an operator put beside ours keep the file.
        if (ours.size() == repoFileAliases(content).size() && isRegularFile(path))
            removeEntry(path);
    }
    for (const std::string& name : entriesOf(credentialsDir)) {
        const std::string path = credentialsDir + "/" + name;
        if (productsCredentialsEntry(name) && isRegularFile(path, true))
            removeEntry(path);
    }
}
