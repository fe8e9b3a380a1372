#ifndef BRIM_PACKAGES_RECORD_STREAM_BUFFER_H
#define BRIM_PACKAGES_RECORD_STREAM_BUFFER_H

#include <cstdio>
#include <vector>

// A large read buffer for a stream of package records (package_record.h).
// The reader takes a line at a time through stdio, whose own buffer is one
// file-system block: a large universe's file cost thousands of system calls.
//
// Made before the first read of the stream, which then reads through it; it
// must outlive the stream, so it is declared after the stream and closes
// nothing. Where stdio refuses the buffer, the stream keeps its own.
class RecordStreamBuffer {
public:
    explicit RecordStreamBuffer(FILE* stream);

    RecordStreamBuffer(const RecordStreamBuffer&) = delete;
    RecordStreamBuffer& operator=(const RecordStreamBuffer&) = delete;

private:
    std::vector<char> bytes;
};

#endif
