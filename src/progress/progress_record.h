#ifndef BRIM_PROGRESS_PROGRESS_RECORD_H
#define BRIM_PROGRESS_PROGRESS_RECORD_H

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <sys/types.h>

#include "common/lock.h"

// Where a run stands, as other processes on the machine read it (the status
// server, a status query). Kept in System V shared memory in native byte order;
// installer builds of other versions read the same bytes, so the layout is fixed.
struct ProgressRecord {
    uint32_t stage;
    uint32_t stageTotal;
    char stageId[80];
    char stageTitle[4096];
    uint32_t step;
    uint32_t stepTotal;
    char stepId[80];
    char stepText[4096];
    uint8_t finished;
    uint8_t failed;
    char errorText[8096];
    char cookie[4096];
};

static_assert(offsetof(ProgressRecord, stage) == 0, "progress record layout");
static_assert(offsetof(ProgressRecord, stageTotal) == 4, "progress record layout");
static_assert(offsetof(ProgressRecord, stageId) == 8, "progress record layout");
static_assert(offsetof(ProgressRecord, stageTitle) == 88, "progress record layout");
static_assert(offsetof(ProgressRecord, step) == 4184, "progress record layout");
static_assert(offsetof(ProgressRecord, stepTotal) == 4188, "progress record layout");
static_assert(offsetof(ProgressRecord, stepId) == 4192, "progress record layout");
static_assert(offsetof(ProgressRecord, stepText) == 4272, "progress record layout");
static_assert(offsetof(ProgressRecord, finished) == 8368, "progress record layout");
static_assert(offsetof(ProgressRecord, failed) == 8369, "progress record layout");
static_assert(offsetof(ProgressRecord, errorText) == 8370, "progress record layout");
static_assert(offsetof(ProgressRecord, cookie) == 16466, "progress record layout");
static_assert(sizeof(ProgressRecord) == 20564, "progress record size");

// Writes `text` into a record field of `size` bytes: at most size - 1 bytes (a
// zero byte in the text ends it early), then a terminating zero. The bytes after
// the terminator keep whatever was there.
void copyBounded(char* field, const std::string& text, std::size_t size);

// A field's text up to its first zero byte, never past the field's end.
template <std::size_t N>
std::string fieldText(const char (&field)[N])
{
    std::size_t n = 0;
    while (n < N && field[n] != '\0')
        ++n;
    return std::string(field, n);
}

// One access to the shared record: holds the record's semaphore (and, for the
// threads of this process, a mutex) and the attached segment for its lifetime.
// When the segment cannot be had or is not private to this user, a record in the
// process's own memory stands in, so progress calls go on working unseen.
class ProgressShm {
public:
    ProgressShm();
    ~ProgressShm() noexcept(false);

    ProgressRecord* data() const { return record_; }
    // Has the system remove the segment once every process has let it go.
    void setDeleteFlag();

    // The segment's System V key; tests use a key of their own.
    static key_t key;

private:
    ProgressShm(const ProgressShm&) = delete;
    ProgressShm& operator=(const ProgressShm&) = delete;

    bool attach();

    std::unique_lock<std::mutex> threadLock_;
    Lock lock_;
    bool held_;
    int segmentId_;
    ProgressRecord* record_;
};

#endif
