#ifndef BRIM_SYSTEM_DPKG_LOCK_H
#define BRIM_SYSTEM_DPKG_LOCK_H

#include <string>
#include <sys/types.h>

// Who holds the lock of the package database, asked before anything is
// changed: apt and dpkg take write locks (fcntl) on "lock-frontend" and "lock"
// of dpkg's admin directory, and a run that met them half-way would fail.

struct DpkgLockHolder {
    std::string lockFile;
    // -1 when the lock is an open-file-description lock, which has no owner pid.
    pid_t pid = -1;
    // From /proc/<pid>/comm; empty when unknown.
    std::string name;
};

// Asks the kernel (F_OFD_GETLK, else F_GETLK) for a lock on either file of
// `adminDirectory` that would conflict with ours. False when neither is locked;
// a file that is missing or that we may not open counts as not locked, so that
// apt-get decides. Never throws.
bool findDpkgLockHolder(const std::string& adminDirectory, DpkgLockHolder& holder);

// Raises err_dpkg_locked (system, stable; a later run may pass) naming the
// holder when the package database is locked.
void checkDpkgUnlocked(const std::string& adminDirectory);

#endif
