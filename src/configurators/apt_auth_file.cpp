// The product's login for APT in a file of APT's auth.conf.d that root alone
// reads, for the length of a run.
#include "configurators/apt_auth_file.h"

#include <cerrno>
#include <set>
#include <sys/stat.h>
#include <unistd.h>


#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"
#include "common/url_login.h"
#include "configurators/apt_file_replace.h"
#include "configurators/debian_apt_configurator.h"
#include "packages/deb_version.h"

namespace {

const char* const authDir = "etc/apt/auth.conf.d";
const char* const ownAuthFile = "etc/apt/auth.conf.d/50dq_quillmate.conf";

// APT reads the files of auth.conf.d from the first, and a scheme in a
// machine token from the second.
const char* const firstAptWithAuthDir = "1.8~";
const char* const firstAptWithSchemeTokens = "1.9.5~";

bool decoded(const std::string& text, std::string& plain)
{
    plain = percentDecoded(text);
    // The file is read as blank-separated words.
    for (char c : plain)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            return false;
    return !plain.empty();
}

} // namespace

bool aptAuthTokens(const std::string& user, const std::string& password, std::string& login, std::string& secret)
{
    return decoded(user, login) && decoded(password, secret);
}

std::string aptLineUri(const std::string& line)
{
    std::string::size_type at = line.compare(0, 4, "deb ") == 0 ? 4 : 0;
    if (line.compare(at, 1, "[") == 0) {
        const std::string::size_type close = line.find("] ", at);
        at = close == std::string::npos ? line.size() : close + 2;
    }
    const std::string::size_type blank = line.find(' ', at);
    return line.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
}

AptAuthForm aptAuthFormFor(const std::string& aptVersion)
{
    if (aptVersion.empty() || DebVersion(aptVersion) < DebVersion(firstAptWithAuthDir))
        return AptAuthForm::none;
    if (DebVersion(aptVersion) < DebVersion(firstAptWithSchemeTokens))
        return AptAuthForm::hostPath;
    return AptAuthForm::withScheme;
}

std::string aptMachineToken(const std::string& uri, AptAuthForm form)
{
    switch (form) {
    case AptAuthForm::withScheme:
        return uri;
    case AptAuthForm::hostPath:
        for (const char* scheme : {"http://", "https://"})
            if (uri.compare(0, std::char_traits<char>::length(scheme), scheme) == 0)
                return uri.substr(std::char_traits<char>::length(scheme));
        return std::string();
    case AptAuthForm::none:
        break;
    }
    return std::string();
}

std::string aptAuthText(const std::vector<std::string>& tokens, const std::string& login, const std::string& secret)
{
    std::set<std::string> seen;
    std::string text;
    for (const std::string& token : tokens)
        if (!token.empty() && seen.insert(token).second)
            text += "machine " + token + " login " + login + " password " + secret + "\n";
    return text;
}

AptAuthForm DebianAPTConfigurator::aptAuthForm() const
{
    // Unknown counts as old: a list file of root's own serves every APT.
    return aptAuthFormFor(installedAptVersion());
}

void DebianAPTConfigurator::installAuthFile(const std::string& text)
{
    const std::string dir = aptPath(authDir);
    if (!fileops::is_directory(dir)) {
        if (::mkdir(dir.c_str(), 0755) != 0)
            throw error(errkind::system) << formatMessage("err_mkdir", dir, systemErrorText(errno));
        authDirCreated = true;
    }
    // Root's alone from the moment it appears under its name.
    aptfile::replace(aptPath(ownAuthFile), text, 0600);
    authFileUsed = true;
    LogRecord(2) << "The login for the product's APT repositories is in /" << ownAuthFile << std::endl;
}

void DebianAPTConfigurator::removeAuthFile()
{
    if (authFileUsed) {
        fileops::remove(aptPath(ownAuthFile));
        authFileUsed = false;
    }
    if (authDirCreated) {
        const std::string dir = aptPath(authDir);
        if (::rmdir(dir.c_str()) != 0 && errno != ENOENT)
            LogRecord(1) << "Warning: the directory " << dir << " was left: " << systemErrorText(errno) << std::endl;
        authDirCreated = false;
    }
}
