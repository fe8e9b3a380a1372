#include "configurators/zypper_own_repo_file.h"

#include <algorithm>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/replace_file.h"
#include "common/temporary_name.h"
#include "configurators/zypper_product_files.h"

std::string zypperRepoFileText(const std::string& alias, const std::string& url)
{
    return std::string(zypperProductMark) + "\n[" + alias + "]\nname=" + alias +
           "\nenabled=1\nautorefresh=0\nbaseurl=" + url + "\ntype=rpm-md\n";
}

void writeZypperRepoFile(const std::string& reposDir, const std::string& alias, const std::string& url)
{
    // zypper names the file of an alias holding '/' with '_' in its place.
    std::string name = alias + ".repo";
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string path = reposDir + "/" + name;
    const std::string content = zypperRepoFileText(alias, url);
    FileReplacement how;
    how.temporaryPrefix = temporaryPrefixFor(name);
    how.mode = 0600;
    how.write = [&content](int fd) { return writeAllTo(fd, content); };
    const std::optional<ReplaceFailure> failure = replaceEntry(path, how);
    if (!failure)
        return;
    const char* id = failure->step == ReplaceFailure::create ? "err_filewrite1" : "err_filewrite2";
    throw error(errkind::system) << formatMessage(id, path, systemErrorText(failure->errnum));
}
