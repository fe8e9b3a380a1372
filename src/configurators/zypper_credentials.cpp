#include "configurators/zypper_credentials.h"

#include <new>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/quoting.h"
#include "common/replace_file.h"
#include "common/secret_mask.h"
#include "common/temporary_name.h"
#include "common/url_login.h"
#include "configurators/zypper_product_files.h"

const char* const zypperCredentialsPrefix = "brimcore-";

namespace {

// A file name and query value that need no escaping.
std::string credentialsName(const std::string& alias)
{
    std::string name = zypperCredentialsPrefix + alias;
    for (char& c : name) {
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        if (!kept)
            c = '_';
    }
    return name;
}

} // namespace

ZypperCredentials zypperCredentials(const std::string& location, const std::string& alias)
{
    ZypperCredentials result;
    const UrlCredentials login = splitUrlCredentials(location);
    if (login.password.empty()) {
        result.location = location;
        return result;
    }
    const std::string& bare = login.urlWithUser;
    result.user = percentDecoded(login.user);
    result.password = percentDecoded(login.password);
    if ((result.user + result.password).find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
        throw error(errkind::broken_data) << formatMessage("err_zypper_source_break", quoteC(maskUrlCredentials(location)));

    result.name = credentialsName(alias);
    const std::string::size_type fragment = bare.find('#');
    const std::string::size_type end = fragment == std::string::npos ? bare.size() : fragment;
    const char joint = bare.find('?') < end ? '&' : '?';
    result.location = bare.substr(0, end) + joint + "credentials=" + result.name + bare.substr(end);
    return result;
}

void ZypperCredentials::write(const std::string& directory) const
{
    const std::string path = directory + "/" + name;
    FileReplacement how;
    how.temporaryPrefix = temporaryPrefixFor(name);
    how.mode = 0600;
    const std::string content = std::string(zypperProductMark) + "\nusername=" + user + "\npassword=" + password + "\n";
    how.write = [&content](int fd) { return writeAllTo(fd, content); };
    const std::optional<ReplaceFailure> failure = replaceEntry(path, how);
    if (!failure)
        return;
    const char* id = failure->step == ReplaceFailure::create ? "err_filewrite1" : "err_filewrite2";
    throw error(errkind::system) << formatMessage(id, path, systemErrorText(failure->errnum));
}
