#ifndef BRIM_TESTS_SUPPORT_INSTALLER_RUN_H
#define BRIM_TESTS_SUPPORT_INSTALLER_RUN_H

#include <cstdio>
#include <string>
#include <sys/wait.h>

#include "support/temp_dir.h"

namespace test {

// Runs the installer binary as an operator would, but in a mount namespace of
// its own where a private directory stands in for /tmp: the lock and log files
// at their fixed names land in `root`, never on the machine. Inside, HOME is
// /tmp/home.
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
        static int ok = std::system("unshare -m --propagation private true >/dev/null 2>&1");
        return ok == 0;
    }

    // `arguments` and `environment` are shell words, already quoted.
    Result run(const std::string& arguments, const std::string& environment = std::string()) const
    {
        const std::string script = "mount --bind '" + root.path() + "' /tmp && cd /tmp && exec env HOME=/tmp/home " +
                                   leakOptions + " " + environment + " " + binary + " " + arguments;
        const std::string command = "unshare -m --propagation private sh -c \"" + script + "\" >" +
                                    root.file("stdout") + " 2>" + root.file("stderr") + " </dev/null";
        Result result;
        int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        result.out = root.read("stdout");
        result.err = root.read("stderr");
        return result;
    }

    // A file of the stand-in /tmp.
    std::string tmpFile(const std::string& name) const { return root.file(name); }
    std::string readTmp(const std::string& name) const { return root.read(name); }

    TempDir root;
    std::string binary = "/tmp/bin/brimcore_installer";
    std::string leakOptions;
};

} // namespace test

#endif
