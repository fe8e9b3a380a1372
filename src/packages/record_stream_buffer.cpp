#include "packages/record_stream_buffer.h"

namespace {

const std::size_t bufferSize = 64 * 1024;

} // namespace

RecordStreamBuffer::RecordStreamBuffer(FILE* stream) : bytes(bufferSize)
{
    if (std::setvbuf(stream, bytes.data(), _IOFBF, bytes.size()) != 0)
        std::vector<char>().swap(bytes);
}
