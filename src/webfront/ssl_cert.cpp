#include "webfront/ssl_cert.h"

#include <openssl/crypto.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/fileops.h"
#include "common/home_dir.h"
#include "common/log.h"
#include "common/messages.h"
#include "webfront/cert_builder.h"
#include "webfront/cert_check.h"
#include "webfront/cert_file_io.h"
#include "webfront/host_identity.h"

namespace sslcert {

namespace {

const char* const relativePath = "/.quillmate/quillmate.pem";

error fileCreateError(const std::string& path, const std::string& why)
{
    LogRecord(2) << "Cannot write the certificate file " << path << ": " << why << std::endl;
    return error(errkind::system_retry) << formatMessage("err_file_create", path);
}

} // namespace

std::string defaultPathUnder(const std::string& home)
{
    const std::string path = home + relativePath;
    const std::string directory = path.substr(0, path.rfind('/'));
    if (!fileops::exists(directory))
        fileops::create_directory(directory);
    return path;
}

std::string getDefaultPath()
{
    return defaultPathUnder(get_home_dir());
}

bool exists(const std::string& path)
{
    return fileops::exists(path);
}

std::string useExistingFile(const std::string& path, const std::string& ownPath)
{
    // A file the operator chose is theirs to keep, however weak.
    if (path != ownPath)
        return path;
    std::string why;
    const CertificateState state = assessCertificateFile(path, why);
    if (state == CertificateState::usable || state == CertificateState::foreign)
        return path;
    LogRecord(2) << "The certificate file " << path << " " << why << "; it is replaced" << std::endl;
    return generateSelfSigned(path);
}

std::string useExisting(const std::string& path)
{
    return useExistingFile(path, get_home_dir() + relativePath);
}

std::string generateSelfSigned(const std::string& path)
{
    LogRecord(2) << "Generate self-signed certificate for access to web interface to " << path << std::endl;
    std::string why;
    const KeyAndCertificate made = makeSelfSigned(localHostName(), localAddresses(), why);
    if (!made.key)
        throw fileCreateError(path, why);
    std::string text;
    if (!certificateFileText(made, text, why))
        throw fileCreateError(path, why);
    const bool written = replaceCertificateFile(path, text, why);
    OPENSSL_cleanse(&text[0], text.size());
    if (!written)
        throw fileCreateError(path, why);
    return path;
}

} // namespace sslcert
