#ifndef BRIM_COMMON_STREAM_LOCK_HOLD_H
#define BRIM_COMMON_STREAM_LOCK_HOLD_H

#include <cstdio>
#include <stdio_ext.h>

// Holds a stdio stream's lock for a stretch of reads. Otherwise every getline
// and getc takes and drops it: two atomic operations per line, a third of the
// time of reading record lines by the hundred thousand. While held, the
// stream's own calls skip the lock; other threads wait for it as before.
// Restores the stream's locking mode on destruction.
class StreamLockHold {
public:
    explicit StreamLockHold(FILE* stream) : stream_(stream)
    {
        flockfile(stream_);
        mode_ = __fsetlocking(stream_, FSETLOCKING_BYCALLER);
    }
    ~StreamLockHold()
    {
        __fsetlocking(stream_, mode_);
        funlockfile(stream_);
    }

private:
    StreamLockHold(const StreamLockHold&) = delete;
    StreamLockHold& operator=(const StreamLockHold&) = delete;

    FILE* stream_;
    int mode_;
};

#endif
