#ifndef BRIM_WEBFRONT_CERT_CHECK_H
#define BRIM_WEBFRONT_CERT_CHECK_H

#include <string>

namespace sslcert {

enum class CertificateState {
    usable,     // ours, sound and in date
    foreign,    // a loadable certificate that the installer did not make
    unreadable, // no key and matching certificate can be loaded from it
    expired,
    weak,       // key below 112 bits of strength (RSA under 2048) or an MD5/SHA-1 signature
};

// What the certificate file at `path` is worth; `why` says what is wrong with it
// when it is not usable. Reads the file only as readCertificateFile allows.
CertificateState assessCertificateFile(const std::string& path, std::string& why);

} // namespace sslcert

#endif
