#ifndef BRIM_WEBFRONT_CERT_SUBJECT_H
#define BRIM_WEBFRONT_CERT_SUBJECT_H

#include <openssl/x509.h>

// The name the installer gives its own self-signed certificates; it is also how a
// certificate of ours is told from one the operator put in its place.
namespace sslcert {

// Appends the installer's subject entries to `name`. False when one cannot be added.
bool addOwnSubject(X509_NAME* name);

// True when the certificate is self-issued under the installer's own name.
bool hasOwnSubject(const X509* certificate);

} // namespace sslcert

#endif
