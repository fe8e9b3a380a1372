#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/error.h"
#include "common/home_dir.h"
#include "common/messages.h"
#include "support/failure.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "webfront/cert_check.h"
#include "webfront/ssl_cert.h"
#include "cert_fixture.h"

namespace {

const char* const generatedLine = "Generate self-signed certificate for access to web interface to ";

struct Planted {
    const char* name;
    test::CertRecipe recipe;
    const char* text; // used instead of a certificate when set
};

test::CertRecipe recipe(int bits, const EVP_MD* (*digest)(), long notAfter = 3600)
{
    test::CertRecipe r;
    r.bits = bits;
    r.digest = digest;
    r.notAfterSeconds = notAfter;
    return r;
}

test::CertRecipe foreign(int bits, const EVP_MD* (*digest)())
{
    test::CertRecipe r = recipe(bits, digest);
    r.ownSubject = false;
    return r;
}

test::CertRecipe withoutKey()
{
    test::CertRecipe r;
    r.withKey = false;
    return r;
}

test::CertRecipe otherKey()
{
    test::CertRecipe r;
    r.matchingKey = false;
    return r;
}

std::string plantedText(const Planted& p)
{
    return p.text ? std::string(p.text) : test::plantedCertText(p.recipe);
}

// Files at the installer's own path that it made and that can no longer serve.
const Planted worn[] = {
    {"512-bit key signed with MD5", recipe(512, EVP_md5), nullptr},
    {"1024-bit key", recipe(1024, EVP_sha256), nullptr},
    {"SHA-1 signature", recipe(2048, EVP_sha1), nullptr},
    {"expired", recipe(2048, EVP_sha256, -60), nullptr},
    {"certificate without its key", withoutKey(), nullptr},
    {"key of another certificate", otherKey(), nullptr},
    {"left incomplete", {}, "-----BEGIN PRIVATE KEY-----\nMIIE"},
    {"empty", {}, ""},
    {"no PEM at all", {}, "hello\n"},
};

TEST(SslCertUseExisting, RenewsItsOwnWornCertificateAtTheDefaultPath)
{
    for (const Planted& p : worn) {
        SCOPED_TRACE(p.name);
        test::TempDir dir;
        const std::string old = plantedText(p);
        const std::string path = dir.write("quillmate.pem", old);
        std::string why;
        ASSERT_NE(sslcert::assessCertificateFile(path, why), sslcert::CertificateState::usable);

        test::LogCapture log(2);
        EXPECT_EQ(sslcert::useExistingFile(path, path), path);
        EXPECT_NE(log.text().find(generatedLine + path + "\n"), std::string::npos) << log.text();
        EXPECT_NE(dir.read("quillmate.pem"), old);
        EXPECT_EQ(sslcert::assessCertificateFile(path, why), sslcert::CertificateState::usable) << why;
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

TEST(SslCertUseExisting, KeepsWhatItMustNotRenew)
{
    const Planted sound = {"sound own certificate", recipe(2048, EVP_sha256), nullptr};
    const Planted other = {"weak certificate of the operator's", foreign(1024, EVP_sha1), nullptr};
    struct Case {
        const char* name;
        Planted planted;
        bool atOwnPath;
    };
    const Case cases[] = {
        {"sound, own path", sound, true},
        {"someone else's, own path", other, true},
        {"someone else's, operator path", other, false},
        {"own but weak, operator path", worn[0], false},
        {"own but expired, operator path", worn[3], false},
        {"garbage, operator path", worn[8], false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string old = plantedText(c.planted);
        const std::string path = dir.write("server.pem", old);
        ASSERT_EQ(chmod(path.c_str(), 0640), 0);
        const std::string own = c.atOwnPath ? path : dir.file("quillmate.pem");

        test::LogCapture log(3);
        EXPECT_EQ(sslcert::useExistingFile(path, own), path);
        EXPECT_EQ(log.text().find(generatedLine), std::string::npos) << log.text();
        EXPECT_EQ(dir.read("server.pem"), old);
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        if (!c.atOwnPath) {
            EXPECT_FALSE(sslcert::exists(own)) << "nothing is made at the own path";
        }
    }
}

TEST(SslCertUseExisting, OperatorFileGivenToThePublicCallIsReturnedUntouched)
{
    test::TempDir dir;
    const std::string old = test::plantedCertText(recipe(512, EVP_md5));
    const std::string path = dir.write("my_server_cert.pem", old);
    ASSERT_NE(path, get_home_dir() + "/.quillmate/quillmate.pem");
    EXPECT_EQ(sslcert::useExisting(path), path);
    EXPECT_EQ(dir.read("my_server_cert.pem"), old);
}

TEST(SslCertUseExisting, SymbolicLinkAtTheDefaultPathIsReplacedNotFollowed)
{
    test::TempDir dir;
    // A link to a sound certificate of ours: even then the link is not trusted.
    const std::string old = test::plantedCertText(recipe(2048, EVP_sha256));
    const std::string target = dir.write("elsewhere.pem", old);
    const std::string path = dir.file("quillmate.pem");
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);

    ASSERT_TRUE(sslcert::exists(path));
    EXPECT_EQ(sslcert::useExistingFile(path, path), path);
    EXPECT_EQ(dir.read("elsewhere.pem"), old);
    struct stat st;
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    std::string why;
    EXPECT_EQ(sslcert::assessCertificateFile(path, why), sslcert::CertificateState::usable) << why;
}

TEST(SslCertDefaultPath, IsUnderTheHomeAndItsFolderIsMade)
{
    test::TempDir dir;
    const std::string home = dir.file("home/admin");
    const std::string expected = home + "/.quillmate/quillmate.pem";
    EXPECT_EQ(sslcert::defaultPathUnder(home), expected);
    struct stat st;
    ASSERT_EQ(stat((home + "/.quillmate").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_FALSE(sslcert::exists(expected)) << "only the folder is made";
    EXPECT_EQ(sslcert::defaultPathUnder(home), expected) << "an existing folder is fine";

    const std::string blocked = dir.write("a-file", "x");
    error e;
    const std::string text = test::failureOf([&] { sslcert::defaultPathUnder(blocked); }, &e);
    EXPECT_EQ(text.find(formatMessage("err_mkdir", blocked + "/.quillmate", "")), 0u) << text;
    EXPECT_EQ(e.getClass(), error::e_system);
}

} // namespace
