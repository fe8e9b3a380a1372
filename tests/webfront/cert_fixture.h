#ifndef BRIM_TESTS_WEBFRONT_CERT_FIXTURE_H
#define BRIM_TESTS_WEBFRONT_CERT_FIXTURE_H

#include <string>
#include <utility>

#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "webfront/openssl_ptr.h"

namespace test {

using sslcert::OpensslPtr;

// What a planted certificate file looks like.
struct CertRecipe {
    int bits = 2048;
    const EVP_MD* (*digest)() = EVP_sha256;
    long notAfterSeconds = 3600;        // from now; negative for an expired one
    bool ownSubject = true;             // the installer's O and CN, self-issued
    bool withKey = true;
    bool matchingKey = true;
};

inline OpensslPtr<EVP_PKEY> rsaKey(int bits)
{
    return OpensslPtr<EVP_PKEY>(EVP_RSA_gen(static_cast<unsigned>(bits)));
}

// PEM text of a key and a self-issued certificate made to the recipe.
inline std::string plantedCertText(const CertRecipe& recipe)
{
    OpensslPtr<EVP_PKEY> key = rsaKey(recipe.bits);
    OpensslPtr<X509> cert(X509_new());
    X509_set_version(cert.get(), X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 7);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -7200);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), recipe.notAfterSeconds);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    const char* org = recipe.ownSubject ? "Brimcore" : "Operator Hosting";
    const char* cn = recipe.ownSubject ? "Brimcore Installer" : "panel.operator.test";
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(org), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    X509_sign(cert.get(), key.get(), recipe.digest());

    OpensslPtr<BIO> bio(BIO_new(BIO_s_mem()));
    if (recipe.withKey) {
        OpensslPtr<EVP_PKEY> stored = recipe.matchingKey ? std::move(key) : rsaKey(recipe.bits);
        PEM_write_bio_PrivateKey(bio.get(), stored.get(), nullptr, nullptr, 0, nullptr, nullptr);
    }
    PEM_write_bio_X509(bio.get(), cert.get());
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

inline OpensslPtr<X509> loadCert(const std::string& path)
{
    OpensslPtr<BIO> bio(BIO_new_file(path.c_str(), "r"));
    return OpensslPtr<X509>(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

inline OpensslPtr<EVP_PKEY> loadKey(const std::string& path)
{
    OpensslPtr<BIO> bio(BIO_new_file(path.c_str(), "r"));
    return OpensslPtr<EVP_PKEY>(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

} // namespace test

#endif
