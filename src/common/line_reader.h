#ifndef BRIM_COMMON_LINE_READER_H
#define BRIM_COMMON_LINE_READER_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/types.h>

// Reads a stdio stream one whole line at a time, whatever its length, with its
// newline; the buffer is reused between lines.
class LineReader {
public:
    explicit LineReader(FILE* stream) : stream_(stream), buffer_(nullptr), capacity_(0) {}
    ~LineReader() { std::free(buffer_); }

    // False at the end of the stream.
    bool read(std::string& line)
    {
        const ssize_t length = ::getline(&buffer_, &capacity_, stream_);
        if (length < 0)
            return false;
        line.assign(buffer_, static_cast<std::size_t>(length));
        return true;
    }

private:
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    FILE* stream_;
    char* buffer_;
    std::size_t capacity_;
};

#endif
