#ifndef BRIM_COMMON_LOCK_H
#define BRIM_COMMON_LOCK_H

#include <string>

// Three numbered semaphores between the installer's processes, kept as one-byte
// write locks at offsets 0, 1 and 2 of one lock file:
//   0 one installation run at a time, 1 one status server, 2 the progress record.
// A guard takes its semaphore for its whole life. Record locks belong to the
// process: threads of one process never exclude each other through them.
//
// Offset 3 is no semaphore: "a command of a run still runs". The guard process
// of each command (system/child_guard.h) holds a shared lock on it through the
// descriptor it inherits, so it ends with that guard, whether or not the
// installer that started the command is still there.
class Lock {
public:
    enum { run = 0, statusServer = 1, progressRecord = 2 };
    enum { commandRunsByte = 3 };

    // Takes the semaphore: waiting for it, or failing at once with
    // err_lock_locked when another process holds it.
    Lock(unsigned semaphore, bool wait);
    ~Lock() noexcept(false);

    // 0 when no other process holds the semaphore, else a holder's process id.
    static int test(unsigned semaphore);

    // The lock file's path; tests point it elsewhere before any lock is taken.
    static std::string fileName;

    static int tryLock(unsigned semaphore);
    static int waitLock(unsigned semaphore);
    static int unlock(unsigned semaphore);
    static void openFile();
    static void closeFile();

    // The lock file's descriptor (read and write, close-on-exec) while it is
    // open, else -1: what a command's guard takes its shared lock through.
    static int descriptor();
    // True while another process holds a shared lock on commandRunsByte;
    // false while the file is not open. Throws err_lock_test (system_retry)
    // when the lock cannot be asked.
    static bool commandsRun();
    // Waits until no other process holds one (a write lock, taken and let go
    // at once); a no-op while the file is not open. Throws as waitLock does.
    static void awaitCommands();

private:
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    unsigned semaphore_;
    int uncaught_;
};

#endif
