#ifndef BRIM_SYSTEM_FORKED_CHILD_H
#define BRIM_SYSTEM_FORKED_CHILD_H

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

// What a forked child of this multi-threaded program may do between fork and
// exec: only async-signal-safe calls, no allocation, no lock, no exception. So
// everything the child needs is built in the parent before the fork.

// "/bin/sh" "-c" command with its argument list and environment made in advance.
class ShellExec {
public:
    enum Environment {
        inheritEnvironment, // the program's environment unchanged
        cLocale             // the program's environment with LC_ALL=C and LANG=C
    };

    ShellExec(const char* argv0, const std::string& command, Environment environment);

    // In the child only: returns only when execve fails, with errno set.
    void exec() const;

private:
    ShellExec(const ShellExec&) = delete;
    ShellExec& operator=(const ShellExec&) = delete;

    std::vector<std::string> strings_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
};

// A program and its argument vector made in advance, looked up on PATH.
class ProgramExec {
public:
    explicit ProgramExec(const std::vector<std::string>& argv,
                         ShellExec::Environment environment = ShellExec::inheritEnvironment);

    // In the child only: returns only when execvpe fails, with errno set.
    void exec() const;
    // "<program>: ", for the child's failure line.
    const char* failurePrefix() const { return prefix_.c_str(); }

private:
    ProgramExec(const ProgramExec&) = delete;
    ProgramExec& operator=(const ProgramExec&) = delete;

    std::vector<std::string> strings_;
    std::vector<char*> argv_;
    std::vector<char*> envp_;
    std::string prefix_;
};

// Forks; a failed fork is logged and thrown as err_exec_forkfail.
int forkOrThrow();

// waitpid, retried when a signal interrupts it.
pid_t waitRetrying(pid_t pid, int* status, int options = 0);

// In the child only: writes `prefix`, the text of `errnum` and `suffix` to the
// standard error and leaves with `status`.
[[noreturn]] void childFail(const char* prefix, int errnum, const char* suffix, int status);

// In the child only: writes the text to `fd`, ignoring failures.
void childWrite(int fd, const char* text);
// In the child only: the system's text for an error number, without allocating.
const char* childErrorText(int errnum);
// In the child only: makes `from` the descriptor `to` (inherited across exec);
// false with errno set on failure.
bool childRedirect(int from, int to);

#endif
