#include "system/forked_child.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"
#include "common/private_file.h"

extern char** environ;

namespace {

bool hasName(const char* entry, const char* name)
{
    const std::size_t length = std::strlen(name);
    return std::strncmp(entry, name, length) == 0 && entry[length] == '=';
}

} // namespace

namespace {

// The program's environment, with LC_ALL=C and LANG=C in place of their values
// when asked.
void appendEnvironment(std::vector<std::string>& strings, ShellExec::Environment environment)
{
    for (char** entry = environ; entry && *entry; ++entry) {
        if (environment == ShellExec::cLocale && (hasName(*entry, "LC_ALL") || hasName(*entry, "LANG")))
            continue;
        strings.push_back(*entry);
    }
    if (environment == ShellExec::cLocale) {
        strings.push_back("LC_ALL=C");
        strings.push_back("LANG=C");
    }
}

// The first `argc` strings become the argument vector, the rest the
// environment; the strings no longer move once every one is in place.
void pointInto(std::vector<std::string>& strings, std::size_t argc, std::vector<char*>& argv,
               std::vector<char*>& envp)
{
    for (std::size_t i = 0; i < strings.size(); ++i)
        (i < argc ? argv : envp).push_back(&strings[i][0]);
    argv.push_back(nullptr);
    envp.push_back(nullptr);
}

} // namespace

ShellExec::ShellExec(const char* argv0, const std::string& command, Environment environment)
{
    strings_.push_back(argv0);
    strings_.push_back("-c");
    strings_.push_back(command);
    appendEnvironment(strings_, environment);
    pointInto(strings_, 3, argv_, envp_);
}

void ShellExec::exec() const
{
    ::execve("/bin/sh", argv_.data(), envp_.data());
}

ProgramExec::ProgramExec(const std::vector<std::string>& argv, ShellExec::Environment environment) : strings_(argv)
{
    if (strings_.empty())
        throw internalError(__FILE__, __LINE__);
    prefix_ = strings_[0] + ": ";
    appendEnvironment(strings_, environment);
    pointInto(strings_, argv.size(), argv_, envp_);
}

void ProgramExec::exec() const
{
    ::execvpe(argv_[0], argv_.data(), envp_.data());
}

void childWrite(int fd, const char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

const char* childErrorText(int errnum)
{
    // Unlike strerror, this reads a constant table: safe after fork.
    const char* text = strerrordesc_np(errnum);
    return text ? text : "Unknown error";
}

bool childRedirect(int from, int to)
{
    if (from == to) {
        // dup2 onto itself would keep the close-on-exec flag.
        int flags = ::fcntl(to, F_GETFD);
        return flags >= 0 && ::fcntl(to, F_SETFD, flags & ~FD_CLOEXEC) == 0;
    }
    int result;
    do {
        result = ::dup2(from, to);
    } while (result < 0 && errno == EINTR);
    return result >= 0;
}

int forkOrThrow()
{
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int why = errno;
        LogRecord(1) << Messages::getMessage("err_exec_forkfail") << " (" << systemErrorText(why) << ")."
                     << std::endl;
        throw error(error::e_system, error::r_none, 0, error::su_maybe) << Messages::getMessage("err_exec_forkfail");
    }
    return pid;
}

void childFail(const char* prefix, int errnum, const char* suffix, int status)
{
    childWrite(2, prefix);
    childWrite(2, childErrorText(errnum));
    childWrite(2, suffix);
    ::_exit(status);
}

pid_t waitRetrying(pid_t pid, int* status, int options)
{
    pid_t result;
    do {
        result = ::waitpid(pid, status, options);
    } while (result < 0 && errno == EINTR);
    return result;
}
