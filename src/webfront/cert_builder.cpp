#include "webfront/cert_builder.h"

#include <openssl/err.h>
#include <openssl/pem.h>

#include "webfront/cert_subject.h"

namespace sslcert {

namespace {

const int keyBits = 2048;
const long validSeconds = 365L * 24 * 60 * 60;
// Random serial numbers keep certificates made in the same second apart.
const int serialBits = 159;

std::string failure(const char* step)
{
    std::string text = step;
    const unsigned long code = ERR_get_error();
    if (code != 0) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        text += ": ";
        text += buffer;
    }
    ERR_clear_error();
    return text;
}

bool setRandomSerial(X509* certificate)
{
    OpensslPtr<BIGNUM> serial(BN_new());
    // The top bit set keeps the number positive and never zero.
    return serial && BN_rand(serial.get(), serialBits, BN_RAND_TOP_ONE, BN_RAND_BOTTOM_ANY) &&
           BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(certificate));
}

bool pushName(GENERAL_NAMES* names, OpensslPtr<GENERAL_NAME> name)
{
    if (!name || !sk_GENERAL_NAME_push(names, name.get()))
        return false;
    name.release();
    return true;
}

OpensslPtr<GENERAL_NAME> dnsName(const std::string& host)
{
    OpensslPtr<GENERAL_NAME> name(GENERAL_NAME_new());
    ASN1_IA5STRING* text = ASN1_IA5STRING_new();
    if (!name || !text || !ASN1_STRING_set(text, host.data(), static_cast<int>(host.size()))) {
        ASN1_IA5STRING_free(text);
        return nullptr;
    }
    GENERAL_NAME_set0_value(name.get(), GEN_DNS, text);
    return name;
}

OpensslPtr<GENERAL_NAME> ipName(const std::string& address)
{
    OpensslPtr<GENERAL_NAME> name(GENERAL_NAME_new());
    ASN1_OCTET_STRING* bytes = a2i_IPADDRESS(address.c_str());
    if (!name || !bytes) {
        ASN1_OCTET_STRING_free(bytes);
        return nullptr;
    }
    GENERAL_NAME_set0_value(name.get(), GEN_IPADD, bytes);
    return name;
}

bool isDnsText(const std::string& host)
{
    if (host.empty() || host == "localhost")
        return false;
    for (unsigned char c : host)
        if (c <= ' ' || c >= 0x7f)
            return false;
    return true;
}

// Built from values, not from configuration text, so a host name can never be
// read as more names or options.
bool addAlternativeNames(X509* certificate, const std::string& hostName, const std::vector<std::string>& addresses)
{
    OpensslPtr<GENERAL_NAMES> names(sk_GENERAL_NAME_new_null());
    if (!names)
        return false;
    if (isDnsText(hostName) && !pushName(names.get(), dnsName(hostName)))
        return false;
    if (!pushName(names.get(), dnsName("localhost")))
        return false;
    for (const std::string& address : addresses)
        if (!pushName(names.get(), ipName(address)))
            return false;
    return X509_add1_ext_i2d(certificate, NID_subject_alt_name, names.get(), 0, X509V3_ADD_APPEND) == 1;
}

bool appendBio(BIO* bio, std::string& text)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    if (length < 0)
        return false;
    text.append(data, static_cast<std::size_t>(length));
    return true;
}

} // namespace

bool addExtension(X509* certificate, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    OpensslPtr<X509_EXTENSION> extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    if (!extension)
        return false;
    return X509_add_ext(certificate, extension.get(), -1) == 1;
}

KeyAndCertificate makeSelfSigned(const std::string& hostName, const std::vector<std::string>& addresses,
                                 std::string& why)
{
    KeyAndCertificate made;
    made.key.reset(EVP_RSA_gen(keyBits));
    if (!made.key) {
        why = failure("RSA key generation failed");
        return KeyAndCertificate();
    }
    made.certificate.reset(X509_new());
    X509* cert = made.certificate.get();
    if (!cert || !X509_set_version(cert, X509_VERSION_3) || !setRandomSerial(cert) ||
        !X509_gmtime_adj(X509_getm_notBefore(cert), 0) ||
        !X509_gmtime_adj(X509_getm_notAfter(cert), validSeconds) || !X509_set_pubkey(cert, made.key.get())) {
        why = failure("cannot fill in the certificate");
        return KeyAndCertificate();
    }
    if (!addOwnSubject(X509_get_subject_name(cert)) || !X509_set_issuer_name(cert, X509_get_subject_name(cert))) {
        why = failure("cannot set the certificate's name");
        return KeyAndCertificate();
    }
    if (!addExtension(cert, NID_basic_constraints, "critical,CA:FALSE") ||
        !addExtension(cert, NID_key_usage, "critical,digitalSignature,keyEncipherment") ||
        !addExtension(cert, NID_ext_key_usage, "serverAuth") ||
        !addExtension(cert, NID_subject_key_identifier, "hash") ||
        !addAlternativeNames(cert, hostName, addresses)) {
        why = failure("cannot add the certificate's extensions");
        return KeyAndCertificate();
    }
    if (X509_sign(cert, made.key.get(), EVP_sha256()) <= 0) {
        why = failure("cannot sign the certificate");
        return KeyAndCertificate();
    }
    return made;
}

bool certificateFileText(const KeyAndCertificate& made, std::string& text, std::string& why)
{
    // Secure memory: the key text is wiped when the buffer is freed.
    OpensslPtr<BIO> bio(BIO_new(BIO_s_secmem()));
    if (!bio || EVP_PKEY_print_private(bio.get(), made.key.get(), 0, nullptr) <= 0 ||
        !X509_print(bio.get(), made.certificate.get()) ||
        !PEM_write_bio_PrivateKey(bio.get(), made.key.get(), nullptr, nullptr, 0, nullptr, nullptr) ||
        !PEM_write_bio_X509(bio.get(), made.certificate.get()) || !appendBio(bio.get(), text)) {
        why = failure("cannot write the certificate's text");
        return false;
    }
    return true;
}

} // namespace sslcert
