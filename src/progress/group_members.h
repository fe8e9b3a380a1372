#ifndef BRIM_PROGRESS_GROUP_MEMBERS_H
#define BRIM_PROGRESS_GROUP_MEMBERS_H

#include <sys/types.h>

// Whether process group `group` still holds a process that has not ended.
// Zombies have ended: only their parent (often init, which may take its time)
// has not collected them yet. Reads /proc; without it every member counts.
// Never throws; safe from any thread.
bool groupHasLiveMember(pid_t group);

#endif
