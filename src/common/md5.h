#ifndef BRIM_COMMON_MD5_H
#define BRIM_COMMON_MD5_H

#include <cstdint>
#include <string>

typedef struct evp_md_ctx_st EVP_MD_CTX;

// The working state of one MD5 digest (RFC 1321). After finish() the state is
// wiped; init() starts a new digest.
class Md5Context {
public:
    Md5Context();
    ~Md5Context();

    void init();
    void add(const void* data, std::uint32_t length);
    void finish(unsigned char digest[16]);

private:
    Md5Context(const Md5Context&) = delete;
    Md5Context& operator=(const Md5Context&) = delete;

    EVP_MD_CTX* ctx_;
};

// Finishes `context` and writes the digest as 32 lower-case hex digits and a NUL
// into `buffer` (at least 33 bytes), or into a new malloc'ed buffer the caller
// frees when `buffer` is null. Null when that allocation fails.
char* md5DigestText(Md5Context& context, char* buffer = nullptr);

// The digest text of the file's bytes in `buffer`, or, when `buffer` is null, in
// a new malloc'ed buffer the caller frees. Null (errno set) when the file cannot
// be opened. A read error ends the input as the end of the file would.
// The buffer argument has no default so that md5File("name") always means the
// string form below and never leaks a heap buffer into a std::string.
char* md5File(const std::string& path, char* buffer);
// The same without a heap buffer; empty when the file cannot be opened.
std::string md5File(const std::string& path);
// The digest text of what is left to read from the open descriptor `fd`, which
// stays open (the caller's). A read error ends the input as the end would.
std::string md5Descriptor(int fd);

#endif
