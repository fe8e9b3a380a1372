#ifndef BRIM_SYSTEM_GZIP_READER_H
#define BRIM_SYSTEM_GZIP_READER_H

#include <cstddef>
#include <string>

typedef struct gzFile_s* gzFile;

// Reads a gzip-compressed file in-process, piece by piece. A file that is not
// compressed at all is read as it is. A corrupt or truncated file raises
// `error` (class system) naming the file when the damage is reached, so a
// caller that stops before the end never learns of it.
class GzipReader {
public:
    // Opens `path` for reading; failure raises the file-read error.
    explicit GzipReader(const std::string& path);
    ~GzipReader();

    // Up to `size` decompressed bytes into `buffer`; 0 at the end.
    std::size_t read(char* buffer, std::size_t size);

    const std::string& path() const { return path_; }

private:
    GzipReader(const GzipReader&) = delete;
    GzipReader& operator=(const GzipReader&) = delete;

    std::string path_;
    gzFile file_;
};

#endif
