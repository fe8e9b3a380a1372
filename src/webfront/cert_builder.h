#ifndef BRIM_WEBFRONT_CERT_BUILDER_H
#define BRIM_WEBFRONT_CERT_BUILDER_H

#include <string>
#include <vector>

#include "webfront/openssl_ptr.h"

namespace sslcert {

struct KeyAndCertificate {
    OpensslPtr<EVP_PKEY> key;
    OpensslPtr<X509> certificate;
};

// Makes the extension `nid` from its configuration text, with the certificate as
// its own issuer, and appends it. False when the text makes no extension.
bool addExtension(X509* certificate, int nid, const std::string& value);

// A new RSA 2048 key and a server certificate for it, self-signed with SHA-256,
// valid for 365 days from now, naming `hostName` (when not empty), "localhost"
// and `addresses` as alternative names. Both empty, with `why` set, on failure.
KeyAndCertificate makeSelfSigned(const std::string& hostName, const std::vector<std::string>& addresses,
                                 std::string& why);

// The certificate file's text: the key and the certificate in readable form, then
// the key (unencrypted) and the certificate as PEM blocks, which a PEM reader finds
// after the text. False with `why` set on failure.
bool certificateFileText(const KeyAndCertificate& made, std::string& text, std::string& why);

} // namespace sslcert

#endif
