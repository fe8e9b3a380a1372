#include "sources/repodata_checksum.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "common/error.h"
#include "common/error_kinds.h"

namespace {

const EVP_MD* digestOf(const std::string& type)
{
    if (type == "sha256")
        return EVP_sha256();
    if (type == "sha1" || type == "sha")
        return EVP_sha1();
    if (type == "md5")
        return EVP_md5();
    return nullptr;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

} // namespace

bool knownChecksumType(const std::string& type)
{
    return digestOf(type) != nullptr;
}

std::string fileChecksum(const std::string& path, const std::string& type)
{
    const EVP_MD* digest = digestOf(type);
    if (!digest)
        throw internalError(__FILE__, __LINE__);
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rbe"));
    if (!file)
        throw fileReadError(FileStep::open, path, errno);
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    if (!context || EVP_DigestInit_ex(context.get(), digest, nullptr) != 1)
        throw internalError(__FILE__, __LINE__);
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), file.get());
        if (got > 0)
            EVP_DigestUpdate(context.get(), buffer.data(), got);
        if (got < buffer.size()) {
            if (std::ferror(file.get()))
                throw fileReadError(FileStep::use, path, errno);
            break;
        }
    }
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), value, &length);
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text += digits[value[i] >> 4];
        text += digits[value[i] & 0xf];
    }
    return text;
}

bool sameChecksum(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::string::size_type i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
