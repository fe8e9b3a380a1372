#ifndef BRIM_WEBFRONT_SSL_CERT_H
#define BRIM_WEBFRONT_SSL_CERT_H

#include <string>

// The web interface's certificate file.
namespace sslcert {

// home + "/.quillmate/quillmate.pem"; creates the folder when missing.
std::string getDefaultPath();
bool exists(const std::string& path);
std::string useExisting(const std::string& path);
// Writes a new self-signed certificate and its key to `path`; returns the path.
std::string generateSelfSigned(const std::string& path);

} // namespace sslcert

#endif
