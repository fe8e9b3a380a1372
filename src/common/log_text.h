#ifndef BRIM_COMMON_LOG_TEXT_H
#define BRIM_COMMON_LOG_TEXT_H

#include <cstddef>
#include <string>
#include <vector>

// Text that the log keeps in memory and only appends to (the mail transcript,
// the file's text written before the file opens), held in chunks that never
// move. A resolution over a big package universe logs hundreds of kilobytes of
// warnings, and a string doubling its way there copies them each time and
// touches twice the memory. Not thread-safe: the log's mutex guards it.
class LogText {
public:
    LogText& operator<<(const std::string& text)
    {
        append(text.data(), text.size());
        return *this;
    }
    // Null appends nothing.
    LogText& operator<<(const char* text);
    // Raises std::bad_alloc when out of memory, with the part that fitted kept.
    void append(const char* data, std::size_t length);

    // The whole text in one string.
    std::string str() const;
    // Replaces the whole text; an empty one frees every chunk.
    void str(const std::string& text);
    bool empty() const { return chunks.empty(); }

    // Bytes per chunk.
    static const std::size_t chunkSize = 64 * 1024;

private:
    std::vector<std::string> chunks;  // each reserved to chunkSize and filled in turn
};

#endif
