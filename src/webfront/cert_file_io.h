#ifndef BRIM_WEBFRONT_CERT_FILE_IO_H
#define BRIM_WEBFRONT_CERT_FILE_IO_H

#include <string>

// The certificate file holds a private key: it is only ever read and written by
// the effective user, and readers never see it half-written.
namespace sslcert {

// Writes `content` to a new mode 0600 file next to `path` (created exclusively,
// so no link is followed) and renames it over `path`; an entry already at `path`,
// a symbolic link included, is replaced, never written through. False with `why`
// set on failure, leaving `path` as it was.
bool replaceCertificateFile(const std::string& path, const std::string& content, std::string& why);

// Reads the file at `path` when it is a regular file of the effective user with
// no other link, not reached through a symbolic link, and of a sane size.
// False with `why` set otherwise.
bool readCertificateFile(const std::string& path, std::string& content, std::string& why);

} // namespace sslcert

#endif
