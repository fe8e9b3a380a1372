#include "common/log_text.h"

#include <algorithm>
#include <cstring>
#include <utility>

LogText& LogText::operator<<(const char* text)
{
    if (text)
        append(text, std::strlen(text));
    return *this;
}

void LogText::append(const char* data, std::size_t length)
{
    while (length > 0) {
        if (chunks.empty() || chunks.back().size() == chunkSize) {
            std::string chunk;
            chunk.reserve(chunkSize);
            chunks.push_back(std::move(chunk));
        }
        std::string& last = chunks.back();
        const std::size_t taken = std::min(length, chunkSize - last.size());
        last.append(data, taken);
        data += taken;
        length -= taken;
    }
}

std::string LogText::str() const
{
    std::string whole;
    std::size_t size = 0;
    for (const std::string& chunk : chunks)
        size += chunk.size();
    whole.reserve(size);
    for (const std::string& chunk : chunks)
        whole += chunk;
    return whole;
}

void LogText::str(const std::string& text)
{
    std::vector<std::string>().swap(chunks);
    append(text.data(), text.size());
}
