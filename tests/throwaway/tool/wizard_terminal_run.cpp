// Runs the installer interactively on this terminal in a throwaway root with
// the demo catalogue, for a test that drives the terminal (tmux), and then
// writes what the run left into a directory of that test:
//
//   wizard_terminal_run --out DIR --build DIR --catalogue DIR [--setup FILE] [--again [--between FILE]]
//                       [--] [ARGUMENT]...
//
// --build is the folder of the built installer, --catalogue a demo catalogue
// (copied to /srv/plumwick inside, its keyring named in root's rc file),
// --setup a shell script run inside before the installer. The installer starts
// in / with the ARGUMENTs. Into --out go: status (the installer's exit
// status), packages (the installed demo packages, "name version" sorted),
// actions (the lines the demo's install actions wrote),
// apt-before and apt-after (fingerprints of /etc/apt), log (the installer's
// log), stty (the terminal's settings as `stty -a` shows them after the run,
// empty when the terminal is gone), leftover (processes of this terminal's session still running after
// the installer ended, empty when none) and last "done", so a waiting test
// knows the rest is complete. With --again the installer runs twice in the same
// root: after the first run the --between script runs inside, then the first
// run's status, packages and log go into --out's "first" folder, then the
// second run starts. It ignores SIGHUP and the
// terminal's SIGINT itself, so it writes its answer when the terminal is lost
// or Ctrl-C'd too.
// Exits 77 when the machine allows no throwaway root, then writes only "done"
// holding the reason.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include "support/throwaway_root.h"

namespace {

const char* const buildInside = "/opt/brimcore-build";
const char* const builtCatalogueInside = "/opt/plumwick-catalogue";
const char* const lsanInside = "/opt/brimcore-lsan";

// The root as the demo sets it up: the catalogue copied where checkers may be
// made executable, its keyring in the rc file, no retries for the machine's
// unreachable mirrors, the machine's sources out of sources.list (so the
// installer writes a list file of its own), a host name that resolves, and no
// feedback decision yet.
const char* const rootSetup = R"(set -e
cp -R /opt/plumwick-catalogue /srv/plumwick
printf 'APT_KEYRING=/srv/plumwick/plumwick/repo/keyring.gpg\n' > /root/.quillmaterc
chmod 600 /root/.quillmaterc
printf 'Acquire::Retries "0";\n' > /srv/apt-no-retries.conf
[ ! -e /etc/apt/sources.list ] || mv /etc/apt/sources.list /etc/apt/sources.list.d/brim-test-machine.list
name=$(cat /proc/sys/kernel/hostname)
getent hosts "$name" >/dev/null || printf '127.0.1.1\t%s\n' "$name" >> /etc/hosts
rm -rf /var/brimcore
)";

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path.c_str(), std::ios::binary) << text;
}

// Empty when the file cannot be read. A process that ends while its /proc
// files are read makes the read fail (ESRCH), and the stream buffer throws.
std::string readFile(const std::string& path)
{
    try {
        std::ifstream in(path.c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        return std::string();
    }
}

// The session of a process, from /proc/PID/stat (after the command's closing parenthesis).
pid_t sessionOf(const std::string& pid)
{
    const std::string stat = readFile("/proc/" + pid + "/stat");
    const std::string::size_type close = stat.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(stat.substr(close + 1));
    std::string state;
    long parent = 0, group = 0, session = -1;
    fields >> state >> parent >> group >> session;
    return static_cast<pid_t>(session);
}

// Every other process of this terminal's session, one line each ("pid command").
std::string othersInSession()
{
    std::string found;
    const pid_t session = ::getsid(0);
    const std::string self = std::to_string(::getpid());
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return "cannot read /proc\n";
    while (const dirent* entry = ::readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos || pid == self || sessionOf(pid) != session)
            continue;
        std::string commandLine = readFile("/proc/" + pid + "/cmdline");
        for (char& c : commandLine)
            if (c == '\0')
                c = ' ';
        found += pid + " " + commandLine + "\n";
    }
    ::closedir(proc);
    return found;
}

// What the run left: waits a few seconds for the session to empty, as a
// reaped child may still be on its way out.
std::string leftover()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string others = othersInSession();
    while (!others.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        others = othersInSession();
    }
    return others;
}

int usage()
{
    std::cerr << "usage: wizard_terminal_run --out DIR --build DIR --catalogue DIR [--setup FILE] "
                 "[--again [--between FILE]] [--] [ARGUMENT]...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string out, build, catalogue, setup, between;
    bool again = false;
    std::vector<std::string> arguments;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") {
            ++i;
            break;
        }
        if (word == "--again") {
            again = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        if (word == "--out")
            out = argv[++i];
        else if (word == "--build")
            build = argv[++i];
        else if (word == "--catalogue")
            catalogue = argv[++i];
        else if (word == "--setup")
            setup = argv[++i];
        else if (word == "--between")
            between = argv[++i];
        else
            break;
    }
    for (; i < argc; ++i)
        arguments.push_back(argv[i]);
    if (out.empty() || build.empty() || catalogue.empty())
        return usage();

    // The terminal's hang-up and Ctrl-C are the installer's business; this
    // program must live on to write the answer.
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);

    if (!test::ThrowawayRoot::unavailableReason().empty()) {
        writeFile(out + "/done", test::ThrowawayRoot::unavailableReason());
        return 77;
    }
    try {
        test::ThrowawayRoot root;
        root.bind(build, buildInside);
        root.bind(catalogue, builtCatalogueInside);
        std::vector<std::string> command = {"env", "APT_CONFIG=/srv/apt-no-retries.conf"};
        // The build carries the leak checker: its suppressions file comes along.
        const char* lsan = std::getenv("LSAN_OPTIONS");
        const std::string marker = "suppressions=";
        if (lsan && std::string(lsan).compare(0, marker.size(), marker) == 0) {
            const std::string options(lsan);
            const boost::filesystem::path supp(options.substr(marker.size(), options.find(':') - marker.size()));
            root.bind(supp.parent_path().string(), lsanInside);
            command.push_back("LSAN_OPTIONS=suppressions=" + std::string(lsanInside) + "/" +
                              supp.filename().string());
        }
        command.push_back(std::string(buildInside) + "/brimcore_installer");
        command.insert(command.end(), arguments.begin(), arguments.end());

        test::ThrowawayRoot::Result prepared = root.command(rootSetup);
        if (prepared.status == 0 && !setup.empty())
            prepared = root.command(readFile(setup));
        if (prepared.status != 0) {
            writeFile(out + "/done", "setting the root up failed: " + prepared.output);
            return 1;
        }
        writeFile(out + "/apt-before", root.fingerprint({"/etc/apt"}));

        // The demo packages dpkg lists as installed, "name version" sorted.
        const std::string installed = "dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\\n' 'plumwick-*' "
                                      "2>/dev/null | sed -n 's/^ii *//p' | LC_ALL=C sort";
        const std::string actions = "cat /var/lib/plumwick/actions.log 2>/dev/null";
        if (again) {
            const int first = root.interactive(command);
            if (!between.empty())
                root.command(readFile(between));
            boost::filesystem::create_directory(out + "/first");
            writeFile(out + "/first/status", std::to_string(first));
            writeFile(out + "/first/packages", root.command(installed).output);
            writeFile(out + "/first/actions", root.command(actions).output);
            writeFile(out + "/first/log", root.command("cat /tmp/quillmate3.log").output);
        }
        const int status = root.interactive(command);

        writeFile(out + "/leftover", leftover());
        // Standard input is still the terminal, as the installer left it.
        const std::string stty = "stty -a > '" + out + "/stty' 2>/dev/null";
        if (std::system(stty.c_str()) != 0)
            writeFile(out + "/stty", "");
        writeFile(out + "/status", std::to_string(status));
        writeFile(out + "/packages", root.command(installed).output);
        writeFile(out + "/actions", root.command(actions).output);
        writeFile(out + "/apt-after", root.fingerprint({"/etc/apt"}));
        writeFile(out + "/log", root.command("cat /tmp/quillmate3.log").output);
        writeFile(out + "/done.new", "");
        ::rename((out + "/done.new").c_str(), (out + "/done").c_str());
        return 0;
    } catch (const std::exception& e) {
        writeFile(out + "/done", std::string("wizard_terminal_run: ") + e.what());
        return 125;
    }
}
