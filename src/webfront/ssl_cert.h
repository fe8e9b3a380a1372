#ifndef BRIM_WEBFRONT_SSL_CERT_H
#define BRIM_WEBFRONT_SSL_CERT_H

#include <string>

// The web interface's certificate file: a private key and its certificate, both as
// PEM blocks in one file.
namespace sslcert {

// home + "/.quillmate/quillmate.pem"; creates the folder when missing.
std::string getDefaultPath();
bool exists(const std::string& path);
// Returns `path` unchanged. Only the default path is the installer's own file: when
// it holds a certificate the installer made that can no longer serve (unreadable,
// expired or weak), a new one is written there first. Any other path, and a
// certificate of somebody else's at the default path, is left alone.
std::string useExisting(const std::string& path);
// Writes a new self-signed certificate and its key to `path`; returns the path.
std::string generateSelfSigned(const std::string& path);

// getDefaultPath for the home directory `home`.
std::string defaultPathUnder(const std::string& home);
// useExisting with `ownPath` standing for the default path.
std::string useExistingFile(const std::string& path, const std::string& ownPath);

} // namespace sslcert

#endif
