#include "common/md5.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include <unistd.h>

#include <openssl/evp.h>

#include "common/error.h"

namespace {

// MD5 fails only in a crypto library without it (a FIPS-only set-up); a made-up
// checksum would then be taken for a changed file, so that is an internal error.
void check(int ok, int line)
{
    if (ok != 1)
        throw internalError(__FILE__, line);
}

const char* const hexDigits = "0123456789abcdef";

} // namespace

Md5Context::Md5Context() : ctx_(EVP_MD_CTX_new())
{
    if (!ctx_)
        throw std::bad_alloc();
    init();
}

Md5Context::~Md5Context()
{
    EVP_MD_CTX_free(ctx_);
}

void Md5Context::init()
{
    check(EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr), __LINE__);
}

void Md5Context::add(const void* data, std::uint32_t length)
{
    check(EVP_DigestUpdate(ctx_, data, length), __LINE__);
}

void Md5Context::finish(unsigned char digest[16])
{
    unsigned int length = 0;
    check(EVP_DigestFinal_ex(ctx_, digest, &length), __LINE__);
    // Wipes the state.
    EVP_MD_CTX_reset(ctx_);
}

char* md5DigestText(Md5Context& context, char* buffer)
{
    unsigned char digest[16];
    context.finish(digest);
    char* text = buffer ? buffer : static_cast<char*>(std::malloc(33));
    if (!text)
        return nullptr;
    for (int i = 0; i < 16; ++i) {
        text[2 * i] = hexDigits[digest[i] >> 4];
        text[2 * i + 1] = hexDigits[digest[i] & 0x0f];
    }
    text[32] = '\0';
    return text;
}

char* md5File(const std::string& path, char* buffer)
{
    Md5Context context;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rbe"), std::fclose);
    if (!file)
        return nullptr;
    unsigned char block[8192];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) != 0)
        context.add(block, static_cast<std::uint32_t>(got));
    // The reason a read stopped, if any, outlives the close.
    const int readErrno = errno;
    file.reset();
    errno = readErrno;
    return md5DigestText(context, buffer);
}

std::string md5Descriptor(int fd)
{
    Md5Context context;
    unsigned char block[8192];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        context.add(block, static_cast<std::uint32_t>(got));
    }
    char text[33];
    return md5DigestText(context, text);
}

std::string md5File(const std::string& path)
{
    char text[33];
    return md5File(path, text) ? std::string(text) : std::string();
}
