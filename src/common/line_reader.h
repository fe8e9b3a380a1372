#ifndef BRIM_COMMON_LINE_READER_H
#define BRIM_COMMON_LINE_READER_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/types.h>

// Reads a stdio stream one whole line at a time, whatever its length, with its
// newline; the buffer is reused between lines (and between streams, for a
// reader that is given another one).
class LineReader {
public:
    explicit LineReader(FILE* stream) : stream_(stream), buffer_(nullptr), capacity_(0) {}
    ~LineReader() { std::free(buffer_); }

    // False at the end of the stream.
    bool read(std::string& line)
    {
        char* text = nullptr;
        std::size_t length = 0;
        if (!read(text, length))
            return false;
        line.assign(text, length);
        return true;
    }

    // The same without a copy: `text` points into the reader's own buffer,
    // which the caller may change and which stays valid until the next read.
    // The line is NUL-terminated at `length`, but may hold NUL bytes itself.
    bool read(char*& text, std::size_t& length)
    {
        const ssize_t read = ::getline(&buffer_, &capacity_, stream_);
        if (read < 0)
            return false;
        text = buffer_;
        length = static_cast<std::size_t>(read);
        return true;
    }

    // Reads `stream` from now on.
    void setStream(FILE* stream) { stream_ = stream; }

    // Frees the buffer if it has grown past `size` bytes.
    void shrinkTo(std::size_t size)
    {
        if (capacity_ <= size)
            return;
        std::free(buffer_);
        buffer_ = nullptr;
        capacity_ = 0;
    }

private:
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    FILE* stream_;
    char* buffer_;
    std::size_t capacity_;
};

#endif
