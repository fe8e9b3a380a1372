#ifndef BRIM_TESTS_SUPPORT_INSTALLER_RUN_H
#define BRIM_TESTS_SUPPORT_INSTALLER_RUN_H

#include <cstdio>
#include <string>
#include <csignal>
#include <pwd.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "common/error.h"
#include "common/lock.h"

#include "support/temp_dir.h"

namespace test {

// Runs the installer binary as an operator would, but in mount, network and IPC
// namespaces of its own: a private directory stands in for /tmp, so the lock and
// log files at their fixed names land in `root`; the progress record and any
// status server stay off the machine. Inside, HOME is /tmp/home, and the same
// directory is mounted over the home directory that the password database gives
// the effective user, which is where the program looks; a run whose mount fails
// throws instead of reaching the machine's home.
class InstallerRun {
public:
    // The binary and the leak checker's suppressions are copied in: their own
    // paths may lie under the real /tmp, which the namespace hides.
    InstallerRun()
    {
        std::system(("mkdir -p " + root.file("home") + " " + root.file("bin")).c_str());
        std::system(("cp " + std::string(INSTALLER_BINARY) + " " + root.file("bin/brimcore_installer")).c_str());
        const char* lsan = std::getenv("LSAN_OPTIONS");
        const std::string marker = "suppressions=";
        if (lsan && std::string(lsan).find(marker) == 0) {
            std::string supp = std::string(lsan).substr(marker.size());
            supp = supp.substr(0, supp.find(':'));
            std::system(("cp " + supp + " " + root.file("lsan.supp")).c_str());
            leakOptions = "LSAN_OPTIONS=suppressions=/tmp/lsan.supp";
        }
    }

    struct Result {
        int status = -1;
        std::string out;
        std::string err;
    };

    static bool available()
    {
        static int ok = std::system("unshare -m -n -i --propagation private true >/dev/null 2>&1");
        return ok == 0;
    }

    // `arguments` and `environment` are shell words, already quoted. A `before`
    // run, when given, goes first in the same namespaces, its output dropped.
    Result run(const std::string& arguments, const std::string& environment = std::string(),
               const std::string& before = std::string()) const
    {
        // A run that blocks ends after a minute (status 124) instead of hanging the tests.
        const std::string invoke = "timeout --foreground 60 env -u XDG_CONFIG_HOME HOME=/tmp/home " + leakOptions +
                                   " " + environment + " " + binary + " ";
        const std::string home = passwordHome();
        std::string script = "mount --bind '" + root.path() + "' /tmp && { mount --bind /tmp/home '" + home +
                             "' && [ /tmp/home -ef '" + home + "' ] || { echo '" + homeNotMounted +
                             "' >&2; exit 125; }; } && cd /tmp && ";
        if (!setup.empty())
            script += setup + " && ";
        if (!before.empty())
            script += invoke + before + " >/dev/null 2>&1; ";
        script += "exec " + invoke + arguments;
        const std::string command = std::string("unshare -m ") + (privateNetwork ? "-n " : "") +
                                    "-i --propagation private sh -c \"" + script + "\" >" +
                                    root.file("stdout") + " 2>" + root.file("stderr") + " </dev/null";
        Result result;
        int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = root.read("stdout");
        result.err = root.read("stderr");
        if (result.err.find(homeNotMounted) != std::string::npos)
            throw std::runtime_error(std::string(homeNotMounted) + " over " + home + ": " + result.err);
        return result;
    }

    // The home directory the program finds for the effective user.
    static std::string passwordHome()
    {
        const struct passwd* entry = getpwuid(geteuid());
        return entry && entry->pw_dir[0] != '\0' ? entry->pw_dir : "/root";
    }

    // A background run, and the status server a batch run leaves behind, end
    // with the test: the run holds semaphore 0 of the stand-in lock file until it
    // ends, the server holds semaphore 1 from just after its start.
    ~InstallerRun()
    {
        const std::string saved = Lock::fileName;
        Lock::fileName = root.file("hqt-installer.lock");
        try {
            if (boost::filesystem::exists(Lock::fileName)) {
                for (int i = 0; i < 100 && Lock::test(Lock::run) != 0; ++i)
                    usleep(50000);
                for (int i = 0; i < 10; ++i) {
                    const int server = Lock::test(Lock::statusServer);
                    if (server > 0)
                        kill(server, SIGKILL);
                    usleep(50000);
                }
            }
        } catch (const error&) {
        }
        Lock::closeFile();
        Lock::fileName = saved;
    }

    // A file of the stand-in /tmp.
    std::string tmpFile(const std::string& name) const { return root.file(name); }
    std::string readTmp(const std::string& name) const { return root.read(name); }

    static constexpr const char* homeNotMounted = "installer run: the test home is not mounted";

    TempDir root;
    // Shell commands run inside the namespaces, after /tmp is in place and
    // before the program (such as a bind mount over a fixed path); no double quotes.
    std::string setup;
    // Off for a run that must reach a server the test started on the loopback.
    bool privateNetwork = true;
    std::string binary = "/tmp/bin/brimcore_installer";
    std::string leakOptions;
};

} // namespace test

#endif
