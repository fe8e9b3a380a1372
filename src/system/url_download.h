#ifndef BRIM_SYSTEM_URL_DOWNLOAD_H
#define BRIM_SYSTEM_URL_DOWNLOAD_H

#include <cstddef>
#include <string>
#include <vector>

// The content of one URL, fetched into memory (a product icon, say). An object
// exists only with a complete download: the constructor throws on every failure,
// an HTTP status of 400 or above included. The transfer is held to the lowest
// rate and the deadline of every download (transfer_options.h), the deadline
// that of `cap` bytes. Nothing is logged.
class DownloadUrl {
public:
    // Content beyond this is refused, a declared length before any byte, else
    // the piece that would pass it (err_download_too_large, a repository
    // error).
    static const std::size_t cap = 1048576;

    explicit DownloadUrl(const std::string& url);

    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

#endif
