#include "progress/progress_record.h"

#include <cerrno>
#include <sstream>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include "common/error.h"
#include "common/error_kinds.h"
#include "common/log.h"
#include "common/private_file.h"

key_t ProgressShm::key = 475991;

namespace {

// File locks do not exclude the threads of one process (web mode writes the record
// from two threads); this mutex does, for the same span.
std::mutex recordMutex;

// Stands in for the segment; once made it lives as long as the process, so its
// progress carries over from one call to the next.
ProgressRecord fallbackRecord;

const char* const featureLost = "Remove status reporter feature will unavailable.";

// Why an existing segment must not be used, or empty when it may. Anybody may
// have created a segment under the well-known key before us: only one that this
// user owns and nobody else can touch is trusted with the record.
std::string distrust(int segmentId)
{
    struct shmid_ds status;
    if (shmctl(segmentId, IPC_STAT, &status) != 0)
        return "can't check the segment: " + systemErrorText(errno);
    const uid_t self = geteuid();
    std::ostringstream why;
    if (status.shm_perm.uid != self || status.shm_perm.cuid != self)
        why << "it belongs to uid " << status.shm_perm.uid << " (created by uid " << status.shm_perm.cuid << ")";
    else if ((status.shm_perm.mode & 077) != 0)
        why << "its mode " << std::oct << (status.shm_perm.mode & 0777) << " lets other users in";
    else if (status.shm_segsz != sizeof(ProgressRecord))
        why << "its size is " << status.shm_segsz << " bytes";
    return why.str();
}

} // namespace

ProgressShm::ProgressShm()
    : threadLock_(recordMutex), lock_(Lock::progressRecord, true), held_(false), segmentId_(-1),
      record_(&fallbackRecord)
{
    if (!attach())
        return;
    void* address = shmat(segmentId_, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        const int errnum = errno;
        throw error(errkind::system) << "Can't access to shm segment: " << systemErrorText(errnum);
    }
    held_ = true;
    record_ = static_cast<ProgressRecord*>(address);
}

// Finds or creates the segment; false when the fallback record is to be used.
bool ProgressShm::attach()
{
    segmentId_ = shmget(key, sizeof(ProgressRecord), IPC_CREAT | 0600);
    if (segmentId_ < 0) {
        const int errnum = errno;
        LogRecord(0) << "Error: Can't create/access to shm segment: " << systemErrorText(errnum) << "\n"
                     << featureLost << std::endl;
        return false;
    }
    const std::string why = distrust(segmentId_);
    if (!why.empty()) {
        LogRecord(1) << "Warning: shm segment " << key << " is not used: " << why << "\n" << featureLost << std::endl;
        segmentId_ = -1;
        return false;
    }
    return true;
}

ProgressShm::~ProgressShm() noexcept(false)
{
    if (held_ && shmdt(record_) != 0) {
        const int errnum = errno;
        LogRecord(0) << "Warning: shmdt error: " << systemErrorText(errnum) << std::endl;
    }
}

void ProgressShm::setDeleteFlag()
{
    if (!held_)
        return;
    if (shmctl(segmentId_, IPC_RMID, nullptr) != 0) {
        const int errnum = errno;
        LogRecord(0) << "Warning: can't set delete flag for shm: " << systemErrorText(errnum) << std::endl;
    }
}
