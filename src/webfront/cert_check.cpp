#include "webfront/cert_check.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include "webfront/cert_file_io.h"
#include "webfront/cert_subject.h"
#include "webfront/openssl_ptr.h"

namespace sslcert {

namespace {

// Below this many bits of security a key or signature counts as broken.
const int minimumSecurityBits = 112;

// Refuses pass phrases: an encrypted key must not make start-up wait at a prompt.
int noPassPhrase(char*, int, int, void*)
{
    return -1;
}

OpensslPtr<BIO> readOnlyBio(const std::string& content)
{
    return OpensslPtr<BIO>(BIO_new_mem_buf(content.data(), static_cast<int>(content.size())));
}

CertificateState assess(const std::string& content, std::string& why)
{
    OpensslPtr<BIO> certBio = readOnlyBio(content);
    OpensslPtr<X509> cert(certBio ? PEM_read_bio_X509(certBio.get(), nullptr, noPassPhrase, nullptr) : nullptr);
    if (!cert) {
        why = "holds no certificate";
        return CertificateState::unreadable;
    }
    if (!hasOwnSubject(cert.get())) {
        why = "holds a certificate that the installer did not make";
        return CertificateState::foreign;
    }
    OpensslPtr<BIO> keyBio = readOnlyBio(content);
    OpensslPtr<EVP_PKEY> key(keyBio ? PEM_read_bio_PrivateKey(keyBio.get(), nullptr, noPassPhrase, nullptr)
                                    : nullptr);
    if (!key) {
        why = "holds no private key";
        return CertificateState::unreadable;
    }
    if (X509_check_private_key(cert.get(), key.get()) != 1) {
        why = "holds a key that does not match the certificate";
        return CertificateState::unreadable;
    }
    if (X509_cmp_current_time(X509_get0_notAfter(cert.get())) <= 0) {
        why = "has expired";
        return CertificateState::expired;
    }
    if (EVP_PKEY_get_security_bits(key.get()) < minimumSecurityBits) {
        why = "has a weak key";
        return CertificateState::weak;
    }
    int securityBits = 0;
    if (!X509_get_signature_info(cert.get(), nullptr, nullptr, &securityBits, nullptr) ||
        securityBits < minimumSecurityBits) {
        why = "has a weak signature";
        return CertificateState::weak;
    }
    return CertificateState::usable;
}

} // namespace

CertificateState assessCertificateFile(const std::string& path, std::string& why)
{
    std::string content;
    std::string readWhy;
    if (!readCertificateFile(path, content, readWhy)) {
        why = "cannot be read: " + readWhy;
        return CertificateState::unreadable;
    }
    const CertificateState state = assess(content, why);
    // Failed parses leave their reasons queued; they belong to nobody else.
    ERR_clear_error();
    OPENSSL_cleanse(&content[0], content.size());
    return state;
}

} // namespace sslcert
