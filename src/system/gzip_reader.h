#ifndef BRIM_SYSTEM_GZIP_READER_H
#define BRIM_SYSTEM_GZIP_READER_H

#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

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

// An input stream buffer over a GzipReader, for readers that take a
// std::istream. Give the stream badbit in its exceptions() mask: the reader's
// error then reaches the caller instead of ending the stream quietly.
class GzipStreamBuf : public std::streambuf {
public:
    explicit GzipStreamBuf(GzipReader& reader) : reader_(reader), buffer_(64 * 1024) {}

protected:
    int_type underflow() override;

private:
    GzipReader& reader_;
    std::vector<char> buffer_;
};

#endif
