#ifndef BRIM_TESTS_SYSTEM_SELF_SIGNED_CERT_H
#define BRIM_TESTS_SYSTEM_SELF_SIGNED_CERT_H

#include <cstdio>
#include <stdexcept>
#include <string>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace test {

// Certificates made by the tests at run time; no key is ever committed.

inline void writePem(const std::string& certPath, X509* cert, const std::string& keyPath, EVP_PKEY* key)
{
    FILE* out = std::fopen(keyPath.c_str(), "w");
    if (!out)
        throw std::runtime_error("cannot write " + keyPath);
    PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(out);
    out = std::fopen(certPath.c_str(), "w");
    if (!out)
        throw std::runtime_error("cannot write " + certPath);
    PEM_write_X509(out, cert);
    std::fclose(out);
}

// Writes a key and a certificate for "127.0.0.1" that nobody vouches for.
inline void writeSelfSignedCertificate(const std::string& certPath, const std::string& keyPath)
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* cert = X509_new();
    if (!key || !cert)
        throw std::runtime_error("no key or certificate");
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    writePem(certPath, cert, keyPath, key);
    X509_free(cert);
    EVP_PKEY_free(key);
}

// A certificate authority of the test's own: its certificate file is what a
// client is told to trust, and it signs server certificates for any names.
class TestCa {
public:
    TestCa(const std::string& certPath, const std::string& keyPath, const std::string& commonName)
        : certPath_(certPath), key_(EVP_EC_gen("prime256v1")), cert_(X509_new())
    {
        if (!key_ || !cert_)
            throw std::runtime_error("no CA key or certificate");
        start(cert_, key_, commonName, serial_++);
        X509_set_issuer_name(cert_, X509_get_subject_name(cert_));
        extend(cert_, cert_, NID_basic_constraints, "critical,CA:TRUE");
        extend(cert_, cert_, NID_key_usage, "critical,keyCertSign,cRLSign");
        extend(cert_, cert_, NID_subject_key_identifier, "hash");
        if (!X509_sign(cert_, key_, EVP_sha256()))
            throw std::runtime_error("cannot sign the CA certificate");
        writePem(certPath, cert_, keyPath, key_);
    }
    ~TestCa()
    {
        X509_free(cert_);
        EVP_PKEY_free(key_);
    }

    const std::string& certificateFile() const { return certPath_; }

    // A server certificate with the subject alternative names `names` (as in
    // "IP:127.0.0.1,DNS:localhost"), signed by this authority.
    void issue(const std::string& names, const std::string& certPath, const std::string& keyPath)
    {
        EVP_PKEY* key = EVP_EC_gen("prime256v1");
        X509* cert = X509_new();
        if (!key || !cert)
            throw std::runtime_error("no server key or certificate");
        start(cert, key, "test server", serial_++);
        X509_set_issuer_name(cert, X509_get_subject_name(cert_));
        extend(cert, cert_, NID_basic_constraints, "CA:FALSE");
        extend(cert, cert_, NID_ext_key_usage, "serverAuth");
        extend(cert, cert_, NID_subject_alt_name, names.c_str());
        extend(cert, cert_, NID_authority_key_identifier, "keyid");
        if (!X509_sign(cert, key_, EVP_sha256()))
            throw std::runtime_error("cannot sign the server certificate");
        writePem(certPath, cert, keyPath, key);
        X509_free(cert);
        EVP_PKEY_free(key);
    }

private:
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    static void start(X509* cert, EVP_PKEY* key, const std::string& commonName, long serial)
    {
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    }

    static void extend(X509* cert, X509* issuer, int nid, const char* value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (!extension)
            throw std::runtime_error(std::string("bad certificate extension ") + value);
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }

    std::string certPath_;
    EVP_PKEY* key_;
    X509* cert_;
    long serial_ = 1;
};

} // namespace test

#endif
