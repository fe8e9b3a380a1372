#ifndef BRIM_WEBFRONT_GZIP_CACHE_H
#define BRIM_WEBFRONT_GZIP_CACHE_H

#include <map>
#include <string>

// The gzip form of each path's latest answer, kept: the static files are the
// same bytes on every request, and compressing the largest of them anew took
// milliseconds of each. An answer that differs from the kept one is
// compressed again and replaces it.
//
// Not thread-safe: the server uses it from its handlers, one at a time. Throws
// std::runtime_error when zlib fails, std::bad_alloc.
namespace webfront {

class GzipCache {
public:
    const std::string& compressed(const std::string& path, const std::string& body);

private:
    struct Entry {
        std::string body;
        std::string gzip;
    };
    std::map<std::string, Entry> entries_;
};

// `body` as one gzip member.
std::string gzipCompress(const std::string& body);

// Whether an answer of this content type is worth compressing.
bool compressibleType(const std::string& contentType);

} // namespace webfront

#endif
