// The operator's keyring for the product repositories, copied where the source
// lines' signed-by option names it for the length of the run.
#include "configurators/debian_apt_configurator.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/path_text.h"
#include "common/private_file.h"
#include "configurators/apt_file_replace.h"

namespace {

const char* const keyringDir = "etc/apt/keyrings";

} // namespace

std::string DebianAPTConfigurator::keyringTarget() const
{
    // APT tells an armored key from a binary one by the file's extension.
    return std::string("/") + keyringDir + "/50dq_quillmate" + (endsWith(keyringSource, ".asc") ? ".asc" : ".gpg");
}

void DebianAPTConfigurator::installKeyring()
{
    if (keyringSource.empty())
        return;
    try {
        const std::string content = aptfile::read(keyringSource);
        const std::string dir = aptPath(keyringDir);
        if (!fileops::is_directory(dir)) {
            if (::mkdir(dir.c_str(), 0755) != 0)
                throw error(errkind::system) << formatMessage("err_mkdir", dir, systemErrorText(errno));
            keyringDirCreated = true;
        }
        const std::string target = keyringTarget();
        aptfile::replace(aptPath(target.substr(1)), content, 0644);
        keyringInstalled = target;
    } catch (error& e) {
        e.nextPart(errkind::user) << formatMessage("err_apt_keyring", keyringSource);
        throw;
    }
    LogRecord(2) << "The product's APT repositories are checked with the keys of " << keyringSource << std::endl;
}

void DebianAPTConfigurator::removeKeyring()
{
    if (!keyringInstalled.empty()) {
        fileops::remove(aptPath(keyringInstalled.substr(1)));
        keyringInstalled.clear();
    }
    if (keyringDirCreated) {
        const std::string dir = aptPath(keyringDir);
        if (::rmdir(dir.c_str()) != 0 && errno != ENOENT)
            LogRecord(1) << "Warning: the directory " << dir << " was left: " << systemErrorText(errno) << std::endl;
        keyringDirCreated = false;
    }
}
