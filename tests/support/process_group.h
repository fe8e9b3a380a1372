#ifndef BRIM_TESTS_SUPPORT_PROCESS_GROUP_H
#define BRIM_TESTS_SUPPORT_PROCESS_GROUP_H

#include <cctype>
#include <cstdlib>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace test {

// One process as /proc shows it.
struct ProcessEntry {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    char state = '?';
};

// Every process /proc shows now; one that ends while it is read is left out.
inline std::vector<ProcessEntry> processTable()
{
    std::vector<ProcessEntry> table;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return table;
    while (const dirent* entry = ::readdir(proc)) {
        if (!std::isdigit(static_cast<unsigned char>(entry->d_name[0])))
            continue;
        std::ifstream file(std::string("/proc/") + entry->d_name + "/stat");
        std::string text;
        if (!std::getline(file, text))
            continue;
        // "pid (name) state parent group ...": the name may hold anything, ')' too.
        const std::string::size_type close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        ProcessEntry process;
        process.pid = std::atoi(entry->d_name);
        std::istringstream rest(text.substr(close + 1));
        if (rest >> process.state >> process.parent >> process.group)
            table.push_back(process);
    }
    ::closedir(proc);
    return table;
}

// The processes of group `group` that have not ended (zombies have).
inline std::vector<pid_t> liveMembers(pid_t group)
{
    std::vector<pid_t> members;
    for (const ProcessEntry& process : processTable()) {
        if (process.group == group && process.state != 'Z' && process.state != 'X')
            members.push_back(process.pid);
    }
    return members;
}

// The state letter /proc shows for process `pid` ('T' stopped, 'Z' ended and
// not yet collected, ...); 0 when there is no such process.
inline char stateOf(pid_t pid)
{
    for (const ProcessEntry& process : processTable()) {
        if (process.pid == pid)
            return process.state;
    }
    return 0;
}

// True while process `pid` exists and has not ended.
inline bool isRunning(pid_t pid)
{
    for (const ProcessEntry& process : processTable()) {
        if (process.pid == pid)
            return process.state != 'Z' && process.state != 'X';
    }
    return false;
}

// The group that a child of `parent` leads (a command started in a group of
// its own), waiting up to `seconds` for one to appear; 0 when none did.
inline pid_t childGroupLeaderOf(pid_t parent, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        for (const ProcessEntry& process : processTable()) {
            if (process.parent == parent && process.group == process.pid)
                return process.pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return 0;
}

// The same for a child of this process.
inline pid_t childGroupLeader(double seconds = 10)
{
    return childGroupLeaderOf(::getpid(), seconds);
}

// Forks a child that runs `setup`, says it is there, and then waits for signals
// until one ends it (with `stay` false it ends at once instead). Returns its
// pid once it has said so; -1 when it did not start.
inline pid_t forkSignalledChild(void (*setup)(bool), bool argument, bool stay = true)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        setup(argument);
        if (::write(ready[1], "r", 1) != 1 || !stay)
            ::_exit(0);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char word;
    const bool started = ::read(ready[0], &word, 1) == 1;
    ::close(ready[0]);
    return started ? pid : -1;
}

} // namespace test

#endif
