#ifndef BRIM_SYSTEM_PIPE_WRITE_H
#define BRIM_SYSTEM_PIPE_WRITE_H

#include <cstddef>
#include <cstdio>
#include <sys/types.h>

// Writes to a pipe whose reader may already be gone. SIGPIPE is blocked for the
// calling thread during the write and a SIGPIPE it raised is consumed, so a
// command that exits before taking all its input costs an EPIPE, never the
// installer. The process-wide disposition stays as it is, so children keep the
// default.

// One write call, repeated on EINTR; the result and errno are those of write(2).
ssize_t writeToPipe(int fd, const void* data, std::size_t length);

// Writes everything, repeating partial writes; false (errno set) when a write fails.
bool writeAllToPipe(int fd, const void* data, std::size_t length);

// A stdio stream for writing that owns `fd` and writes through writeAllToPipe;
// null (errno set) when it cannot be made.
FILE* openPipeWriteStream(int fd);

#endif
