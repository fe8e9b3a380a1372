#ifndef BRIM_TESTS_SOURCES_SYSTEM_READER_ENV_H
#define BRIM_TESTS_SOURCES_SYSTEM_READER_ENV_H

#include <cstdlib>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <vector>

#include "common/lock.h"
#include "common/messages.h"
#include "packages/package.h"
#include "progress/progress_record.h"
#include "resolver/repository.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace test {

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    std::string old_;
};

// What the installed-package readers touch besides the package tools: English
// messages, a lock file and progress segment of this process's own, a log that
// keeps everything up to the debug level, and a repository to fill.
class SystemReaderEnv {
public:
    SystemReaderEnv() : log(3)
    {
        Messages::setLocale("en_US");
        Lock::closeFile();
        Lock::fileName = dir.file("installer.lock");
        ProgressShm::key = static_cast<key_t>(0x5C000000 | (getpid() & 0xFFFFFF));
    }
    ~SystemReaderEnv()
    {
        const int id = shmget(ProgressShm::key, 0, 0);
        if (id >= 0)
            shmctl(id, IPC_RMID, nullptr);
        try {
            Lock::closeFile();
        } catch (...) {
        }
    }

    // "name version arch" (arch when set) of every listed package of type 's', in list order.
    std::vector<std::string> installed() const
    {
        std::vector<std::string> out;
        for (const Package* p : repository.getPackages())
            if (p->getType() == 's') {
                const std::string arch = p->getArch() ? p->getArch() : "";
                out.push_back(std::string(p->getName()) + " " + p->getVersion().toString() + (arch.empty() ? "" : " ") +
                              arch);
            }
        return out;
    }

    TempDir dir;
    LogCapture log;
    Repository repository;
};

} // namespace test

#endif
