#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "common/error.h"
#include "common/messages.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "webfront/cert_check.h"
#include "webfront/host_identity.h"
#include "webfront/ssl_cert.h"
#include "cert_fixture.h"

namespace {

std::vector<std::string> entriesOf(const std::string& directory)
{
    std::vector<std::string> names;
    DIR* dir = opendir(directory.c_str());
    if (!dir)
        return names;
    while (const struct dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    return names;
}

std::string subjectEntry(X509* cert, int nid)
{
    char buffer[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(cert), nid, buffer, sizeof buffer);
    return buffer;
}

// Holds the umask at `mask` while it lives.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : saved_(umask(mask)) {}
    ~UmaskScope() { umask(saved_); }

private:
    mode_t saved_;
};

TEST(SslCertGenerate, WritesAPrivateFileWithMatchingKeyAndSelfSignedCertificate)
{
    test::TempDir dir;
    const std::string path = dir.file("quillmate.pem");
    test::LogCapture log(2);
    {
        UmaskScope noMask(0);
        EXPECT_EQ(sslcert::generateSelfSigned(path), path);
    }
    EXPECT_NE(log.text().find("Generate self-signed certificate for access to web interface to " + path + "\n"),
              std::string::npos)
        << log.text();

    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "whatever the umask";
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"quillmate.pem"}) << "no temporary file is left";

    test::OpensslPtr<X509> cert = test::loadCert(path);
    test::OpensslPtr<EVP_PKEY> key = test::loadKey(path);
    ASSERT_TRUE(cert);
    ASSERT_TRUE(key);
    EXPECT_EQ(X509_check_private_key(cert.get(), key.get()), 1);
    EXPECT_EQ(X509_verify(cert.get(), key.get()), 1) << "signed with its own key";
    EXPECT_EQ(EVP_PKEY_get_base_id(key.get()), EVP_PKEY_RSA);
    EXPECT_EQ(EVP_PKEY_get_bits(key.get()), 2048);
    EXPECT_EQ(X509_get_signature_nid(cert.get()), NID_sha256WithRSAEncryption);
    EXPECT_EQ(X509_get_version(cert.get()), X509_VERSION_3);

    EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(cert.get()), X509_get_issuer_name(cert.get())), 0);
    EXPECT_EQ(subjectEntry(cert.get(), NID_countryName), "US");
    EXPECT_FALSE(subjectEntry(cert.get(), NID_stateOrProvinceName).empty());
    EXPECT_FALSE(subjectEntry(cert.get(), NID_localityName).empty());
    EXPECT_EQ(subjectEntry(cert.get(), NID_organizationName), "Brimcore");
    EXPECT_EQ(subjectEntry(cert.get(), NID_commonName), "Brimcore Installer");

    int days = 0, seconds = 0;
    ASSERT_EQ(ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(cert.get()), X509_get0_notAfter(cert.get())), 1);
    EXPECT_EQ(days, 365);
    EXPECT_EQ(seconds, 0);
    EXPECT_LE(X509_cmp_current_time(X509_get0_notBefore(cert.get())), 0) << "valid from now";

    std::string why;
    EXPECT_EQ(sslcert::assessCertificateFile(path, why), sslcert::CertificateState::usable) << why;
}

TEST(SslCertGenerate, IsAServerCertificateForThisMachine)
{
    test::TempDir dir;
    const std::string path = sslcert::generateSelfSigned(dir.file("quillmate.pem"));
    test::OpensslPtr<X509> cert = test::loadCert(path);
    ASSERT_TRUE(cert);

    const uint32_t flags = X509_get_extension_flags(cert.get());
    EXPECT_FALSE(flags & EXFLAG_CA);
    EXPECT_TRUE(flags & EXFLAG_SS) << "self-signed";
    EXPECT_EQ(X509_get_key_usage(cert.get()), static_cast<uint32_t>(KU_DIGITAL_SIGNATURE | KU_KEY_ENCIPHERMENT));
    EXPECT_EQ(X509_get_extended_key_usage(cert.get()), static_cast<uint32_t>(XKU_SSL_SERVER));
    EXPECT_NE(X509_get0_subject_key_id(cert.get()), nullptr);
    EXPECT_LT(X509_get_ext_by_NID(cert.get(), NID_netscape_cert_type, -1), 0);
    for (int nid : {NID_basic_constraints, NID_key_usage}) {
        const int index = X509_get_ext_by_NID(cert.get(), nid, -1);
        ASSERT_GE(index, 0) << OBJ_nid2sn(nid);
        EXPECT_EQ(X509_EXTENSION_get_critical(X509_get_ext(cert.get(), index)), 1) << OBJ_nid2sn(nid);
    }

    EXPECT_EQ(X509_check_host(cert.get(), "localhost", 0, 0, nullptr), 1);
    const std::string host = sslcert::localHostName();
    if (!host.empty() && host != "localhost") {
        EXPECT_EQ(X509_check_host(cert.get(), host.c_str(), 0, 0, nullptr), 1) << host;
    }
    EXPECT_NE(X509_check_host(cert.get(), "elsewhere.invalid", 0, 0, nullptr), 1);

    const std::vector<std::string> addresses = sslcert::localAddresses();
    ASSERT_GE(addresses.size(), 2u);
    EXPECT_EQ(addresses[0], "127.0.0.1");
    EXPECT_EQ(addresses[1], "::1");
    for (const std::string& address : addresses)
        EXPECT_EQ(X509_check_ip_asc(cert.get(), address.c_str(), 0), 1) << address;
    EXPECT_NE(X509_check_ip_asc(cert.get(), "192.0.2.77", 0), 1);
}

TEST(SslCertGenerate, SerialsAreLargeRandomAndPositive)
{
    test::TempDir dir;
    std::set<std::string> serials;
    for (const char* name : {"a.pem", "b.pem", "c.pem"}) {
        test::OpensslPtr<X509> cert = test::loadCert(sslcert::generateSelfSigned(dir.file(name)));
        ASSERT_TRUE(cert);
        test::OpensslPtr<BIGNUM> serial(ASN1_INTEGER_to_BN(X509_get0_serialNumber(cert.get()), nullptr));
        ASSERT_TRUE(serial);
        EXPECT_FALSE(BN_is_negative(serial.get()));
        EXPECT_GE(BN_num_bits(serial.get()), 64);
        char* hex = BN_bn2hex(serial.get());
        serials.insert(hex);
        OPENSSL_free(hex);
    }
    EXPECT_EQ(serials.size(), 3u) << "made within the same second, still distinct";
}

TEST(SslCertGenerate, ReplacesWhatIsAtThePathWithoutWritingThroughIt)
{
    struct Case {
        const char* name;
        void (*plant)(const std::string& path, const std::string& target);
    };
    const Case cases[] = {
        {"symbolic link", [](const std::string& path, const std::string& target) {
             ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
         }},
        {"hard link", [](const std::string& path, const std::string& target) {
             ASSERT_EQ(link(target.c_str(), path.c_str()), 0);
         }},
        {"old file of mode 0644", [](const std::string& path, const std::string&) {
             FILE* f = fopen(path.c_str(), "w");
             ASSERT_NE(f, nullptr);
             fputs("old", f);
             fclose(f);
             chmod(path.c_str(), 0644);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string target = dir.write("precious", "do not touch\n");
        const std::string path = dir.file("quillmate.pem");
        c.plant(path, target);

        EXPECT_EQ(sslcert::generateSelfSigned(path), path);
        EXPECT_EQ(dir.read("precious"), "do not touch\n");
        struct stat st;
        ASSERT_EQ(lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(st.st_nlink, 1u);
        std::string why;
        EXPECT_EQ(sslcert::assessCertificateFile(path, why), sslcert::CertificateState::usable) << why;
    }
}

TEST(SslCertGenerate, FailureIsFileCreateErrorAndLeavesNothingBehind)
{
    test::TempDir dir;
    ASSERT_EQ(mkdir(dir.file("a-directory").c_str(), 0755), 0);
    for (const std::string& path : {dir.file("missing/quillmate.pem"), dir.file("a-directory")}) {
        SCOPED_TRACE(path);
        error e;
        EXPECT_EQ(test::failureOf([&] { sslcert::generateSelfSigned(path); }, &e),
                  formatMessage("err_file_create", path) + "\n");
        EXPECT_EQ(e.getClass(), error::e_system);
        EXPECT_EQ(e.getReportCode(), error::r_again);
        EXPECT_EQ(e.getState(), error::s_stable);
        EXPECT_EQ(e.getSupport(), error::su_maybe);
    }
    EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"a-directory"});
    EXPECT_TRUE(entriesOf(dir.file("a-directory")).empty()) << "no temporary file is left";
}

} // namespace
