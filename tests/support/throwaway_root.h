#ifndef BRIM_TESTS_SUPPORT_THROWAWAY_ROOT_H
#define BRIM_TESTS_SUPPORT_THROWAWAY_ROOT_H

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>

#include <boost/filesystem.hpp>

#include "support/temp_dir.h"

namespace test {

// A copy of this machine's root for real installs: every run happens in a
// child process that enters a mount namespace of its own, mounts an overlay
// whose lower layer is "/" and whose upper layer lives in a temporary
// directory, and chroots into it. What a run installs, writes or removes lands
// in the upper layer only, so the next run of the same root sees it, and it all
// vanishes with the object; the machine itself is never written. Inside, /dev
// is the machine's (with a private /dev/shm), /proc is the child's own, /tmp is
// a private directory kept between runs, System V IPC is private and, unless
// `privateNetwork` is turned off, so is the network (loopback only), which
// also keeps apt away from the machine's mirrors.
//
// Runs of one root go one after another (the overlay's upper layer must not be
// mounted twice); background processes a run starts end with it. Needs root
// and overlay support: `unavailableReason` says why not, for a test to skip.
// Failures to set the root up throw std::runtime_error.
class ThrowawayRoot {
public:
    struct Result {
        // The exit code, or 128 + the signal that ended the run (timeouts end with SIGKILL).
        int status = -1;
        // What the run sent back: a command's standard output and error, a callable's `out`.
        std::string output;
    };

    ThrowawayRoot()
    {
        for (const char* dir : {"upper", "work", "mnt", "tmp"})
            boost::filesystem::create_directory(dir_.file(dir));
        ::chmod(dir_.file("tmp").c_str(), 01777);
    }

    // Empty when this machine can make a throwaway root, else the reason it cannot.
    static const std::string& unavailableReason()
    {
        static const std::string reason = probe();
        return reason;
    }

    // Shows the machine's directory `hostPath` at `insidePath` (created in the
    // root when missing) in every later run; `readOnly` keeps runs from writing it.
    void bind(const std::string& hostPath, const std::string& insidePath, bool readOnly = true)
    {
        binds_.push_back(Bind{hostPath, insidePath, readOnly});
    }

    // Runs `body` inside the root in a forked copy of the calling process; its
    // return value is the status, what it appends to its argument comes back
    // as the output (nothing else does: memory changes and test assertions in
    // `body` stay in the copy). An exception out of `body` gives status 70 and
    // its text. What the run writes to its standard output and error is kept
    // for `console`.
    Result run(const std::function<int(std::string& out)>& body, int timeoutSeconds = 300) const
    {
        return inChild(
            [&body](int reply) {
                std::string out;
                int status = 70;
                try {
                    status = body(out);
                } catch (const std::exception& e) {
                    out += std::string("exception: ") + e.what();
                } catch (...) {
                    out += "exception of an unknown type";
                }
                writeAll(reply, out);
                return status;
            },
            timeoutSeconds, dir_.file("console"));
    }

    // Runs a shell command inside the root (/bin/sh -c, standard input empty);
    // the output is its standard output and error together.
    Result command(const std::string& shellCommand, int timeoutSeconds = 300) const
    {
        return inChild(
            [&shellCommand](int reply) {
                ::dup2(reply, 1);
                ::dup2(reply, 2);
                const int null = ::open("/dev/null", O_RDONLY);
                ::dup2(null, 0);
                ::execl("/bin/sh", "sh", "-c", shellCommand.c_str(), static_cast<char*>(nullptr));
                return 127;
            },
            timeoutSeconds);
    }

    // Runs a program inside the root with the caller's standard input, output
    // and error and no time limit (a person at a terminal, a demo script);
    // returns its exit status as `Result::status` does, 125 when the root
    // could not be entered (why goes to standard error). It keeps the caller's
    // process group, so what it leaves running in the background is not ended.
    int interactive(const std::vector<std::string>& argv) const
    {
        if (argv.empty())
            throw std::runtime_error("nothing to run");
        const Result result = inChild(
            [&argv](int) {
                std::vector<char*> args;
                for (const std::string& word : argv)
                    args.push_back(const_cast<char*>(word.c_str()));
                args.push_back(nullptr);
                ::execvp(args[0], args.data());
                const std::string failed = "cannot run " + argv[0] + ": " + std::strerror(errno) + "\n";
                writeAll(2, failed);
                return 127;
            },
            0, std::string(), false);
        // The program writes to the caller's streams; only a failed set-up
        // writes to the reply pipe, and its reason would be lost here.
        if (!result.output.empty())
            writeAll(2, "cannot enter the throwaway root: " + result.output + "\n");
        return result.status;
    }

    // One line per entry under each path inside the root (type, mode, owner,
    // link target, SHA-256 of a file's bytes), sorted; a missing path gives a
    // line of its own. Two equal fingerprints mean byte-identical trees. Sizes
    // stay out: a directory's size says how its file system keeps it (an upper
    // layer on tmpfs, an ext4 directory that once held more), not what it holds.
    std::string fingerprint(const std::vector<std::string>& paths) const
    {
        std::string script;
        for (const std::string& path : paths) {
            const std::string quoted = quote(path);
            script += "if [ -e " + quoted + " ] || [ -L " + quoted + " ]; then find " + quoted +
                      " -printf '%p %y %m %U:%G %l\\n' -type f -exec sha256sum {} +; else echo missing " + quoted +
                      "; fi; ";
        }
        Result result = command("{ " + script + "} | LC_ALL=C sort");
        if (result.status != 0)
            throw std::runtime_error("fingerprint failed: " + result.output);
        return result.output;
    }

    // The standard output and error of the last `run`.
    std::string console() const { return dir_.read("console"); }

    // The machine's directory that holds the root's changes (for a look from outside).
    std::string upperDir() const { return dir_.file("upper"); }

    // Off for a run that must reach a server on the machine's own network.
    bool privateNetwork = true;
    // Where runs start inside the root.
    std::string workingDirectory = "/";

private:
    struct Bind {
        std::string host;
        std::string inside;
        bool readOnly;
    };

    ThrowawayRoot(const ThrowawayRoot&) = delete;
    ThrowawayRoot& operator=(const ThrowawayRoot&) = delete;

    // One shell word.
    static std::string quote(const std::string& text)
    {
        std::string word = "'";
        for (char c : text)
            word += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return word + "'";
    }

    static void writeAll(int fd, const std::string& text)
    {
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0 && errno != EINTR)
                return;
            if (n > 0)
                done += static_cast<std::size_t>(n);
        }
    }

    static std::string probe()
    {
        if (::geteuid() != 0)
            return "a throwaway root needs root (mount namespaces, overlay mounts, chroot)";
        try {
            ThrowawayRoot root;
            Result result = root.command("exit 0", 30);
            if (result.status != 0)
                return "cannot make a throwaway root here: " + result.output;
        } catch (const std::exception& e) {
            return std::string("cannot make a throwaway root here: ") + e.what();
        }
        return std::string();
    }

    // Sets the root up in the calling (child) process; on failure writes why to
    // `reply` and returns false.
    bool enter(int reply) const
    {
        const std::string mnt = dir_.file("mnt");
        const std::string options =
            "lowerdir=/,upperdir=" + dir_.file("upper") + ",workdir=" + dir_.file("work");
        struct Step {
            const char* what;
            std::function<int()> act;
        };
        const std::vector<Step> steps = {
            {"unshare", [this] { return ::unshare(CLONE_NEWNS | CLONE_NEWIPC | (privateNetwork ? CLONE_NEWNET : 0)); }},
            {"make / private", [&] { return keepMountsInside(mnt); }},
            {"mount the overlay", [&] { return ::mount("overlay", mnt.c_str(), "overlay", 0, options.c_str()); }},
            {"bind /dev", [&] { return ::mount("/dev", (mnt + "/dev").c_str(), nullptr, MS_BIND | MS_REC, nullptr); }},
            {"mount /dev/shm",
             [&] { return ::mount("tmpfs", (mnt + "/dev/shm").c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=1777"); }},
            {"mount /proc", [&] { return ::mount("proc", (mnt + "/proc").c_str(), "proc", 0, nullptr); }},
            {"bind /tmp",
             [&] { return ::mount(dir_.file("tmp").c_str(), (mnt + "/tmp").c_str(), nullptr, MS_BIND, nullptr); }},
        };
        for (const Step& step : steps) {
            if (step.act() != 0) {
                writeAll(reply, std::string(step.what) + ": " + std::strerror(errno));
                return false;
            }
        }
        for (const Bind& bind : binds_) {
            const std::string target = mnt + bind.inside;
            boost::system::error_code ec;
            boost::filesystem::create_directories(target, ec);
            if (::mount(bind.host.c_str(), target.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
                (bind.readOnly &&
                 ::mount(nullptr, target.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY | MS_REC, nullptr) != 0)) {
                writeAll(reply, "bind " + bind.host + " at " + bind.inside + ": " + std::strerror(errno));
                return false;
            }
        }
        if (privateNetwork)
            loopbackUp();
        if (::chroot(mnt.c_str()) != 0 || ::chdir(workingDirectory.c_str()) != 0) {
            writeAll(reply, "chroot, then cd " + workingDirectory + ": " + std::strerror(errno));
            return false;
        }
        return true;
    }

    // Keeps the mounts to come out of every other mount namespace. In a chroot
    // whose root is no mount point of its own (a fresh system set up by hand)
    // "/" cannot be made private: `mnt` is bound onto itself and that made
    // private instead, which holds as long as the chroot's own namespace is
    // private (unshare -m --propagation private), as such set-ups make it.
    static int keepMountsInside(const std::string& mnt)
    {
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
            return 0;
        if (errno != EINVAL)
            return -1;
        if (::mount(mnt.c_str(), mnt.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return -1;
        return ::mount(nullptr, mnt.c_str(), nullptr, MS_PRIVATE, nullptr);
    }

    static void loopbackUp()
    {
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (s < 0)
            return;
        ifreq request{};
        std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
        if (::ioctl(s, SIOCGIFFLAGS, &request) == 0) {
            request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
            ::ioctl(s, SIOCSIFFLAGS, &request);
        }
        ::close(s);
    }

    // Forks a child that enters the root and runs `inside` (which returns the
    // exit status or execs); collects what the child writes to the reply pipe
    // until it and everything it started end: what holds the pipe, and what
    // is still in the root's mount namespace (a package tool leads a session
    // of its own and gets no descriptor but its standard ones). A `consoleFile` (on the machine)
    // takes the child's standard output and error. In a process group of its
    // own (`ownGroup`) the child and what it leaves behind end together, and
    // after `timeoutSeconds` (0: no limit); outside one it may read a terminal.
    Result inChild(const std::function<int(int reply)>& inside, int timeoutSeconds,
                   const std::string& consoleFile = std::string(), bool ownGroup = true) const
    {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        const pid_t pid = ::fork();
        if (pid < 0)
            throw std::runtime_error("fork failed");
        if (pid == 0) {
            if (ownGroup)
                ::setpgid(0, 0);
            ::close(pipeFds[0]);
            const int reply = ::fcntl(pipeFds[1], F_DUPFD, 3);
            ::close(pipeFds[1]);
            if (!consoleFile.empty()) {
                const int console = ::open(consoleFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                ::dup2(console, 1);
                ::dup2(console, 2);
                ::close(console);
            }
            // _exit: the child must not run the test program's exit handlers.
            ::_exit(enter(reply) ? inside(reply) : 125);
        }
        if (ownGroup)
            ::setpgid(pid, pid);
        ::close(pipeFds[1]);
        Result result;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        int raw = 0;
        bool ended = false;
        bool open = true;
        const ino_t ownNamespace = mountNamespaceOf("self");
        ino_t runNamespace = 0;
        while (open) {
            // The child unshares at once and lives on as the run: sampled while it does.
            if (!ended) {
                const ino_t now = mountNamespaceOf(std::to_string(pid));
                if (now != 0 && now != ownNamespace)
                    runNamespace = now;
            }
            if (!ended && ::waitpid(pid, &raw, WNOHANG) == pid) {
                ended = true;
                // Whatever the run left behind ends with it (it may hold the pipe).
                if (ownGroup)
                    ::kill(-pid, SIGKILL);
            }
            if (!ended && ownGroup && timeoutSeconds > 0 && std::chrono::steady_clock::now() > deadline)
                ::kill(-pid, SIGKILL);
            pollfd p = {pipeFds[0], POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buffer[4096];
                const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
                if (n > 0)
                    result.output.append(buffer, static_cast<std::size_t>(n));
                else if (n == 0 || errno != EINTR)
                    open = false;
            }
        }
        ::close(pipeFds[0]);
        if (!ended)
            ::waitpid(pid, &raw, 0);
        if (runNamespace != 0)
            waitForNamespace(runNamespace, timeoutSeconds > 0 ? deadline : std::chrono::steady_clock::now() +
                                                                               std::chrono::minutes(2));
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return result;
    }

    // The inode of a process's mount namespace; 0 when it is gone.
    static ino_t mountNamespaceOf(const std::string& pid)
    {
        struct stat info;
        return ::stat(("/proc/" + pid + "/ns/mnt").c_str(), &info) == 0 ? info.st_ino : 0;
    }

    // The processes of the machine in the mount namespace `ns`, but the
    // installer's own: the status server a batch run leaves waits minutes for
    // a query, and holds nothing a next run needs.
    static std::vector<pid_t> processesIn(ino_t ns)
    {
        std::vector<pid_t> found;
        DIR* proc = ::opendir("/proc");
        while (dirent* entry = proc ? ::readdir(proc) : nullptr) {
            const std::string name = entry->d_name;
            if (name.find_first_not_of("0123456789") != std::string::npos || mountNamespaceOf(name) != ns)
                continue;
            char comm[32] = "";
            if (FILE* file = std::fopen(("/proc/" + name + "/comm").c_str(), "r")) {
                if (!std::fgets(comm, sizeof comm, file))
                    comm[0] = '\0';
                std::fclose(file);
            }
            if (std::strncmp(comm, "brimcore_instal", 15) != 0)
                found.push_back(static_cast<pid_t>(std::atoi(name.c_str())));
        }
        if (proc)
            ::closedir(proc);
        return found;
    }

    // Runs of one root go one after another: a run has ended once nothing
    // it started is left inside. Past the deadline what is left is killed.
    static void waitForNamespace(ino_t ns, std::chrono::steady_clock::time_point deadline)
    {
        for (std::vector<pid_t> left = processesIn(ns); !left.empty(); left = processesIn(ns)) {
            if (std::chrono::steady_clock::now() > deadline)
                for (const pid_t pid : left)
                    ::kill(pid, SIGKILL);
            ::usleep(50 * 1000);
        }
    }

    TempDir dir_;
    std::vector<Bind> binds_;
};

} // namespace test

#endif
