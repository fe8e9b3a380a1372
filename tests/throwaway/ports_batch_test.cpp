// The installer binary's batch command line installing a toy ports product in
// a throwaway root that plays FreeBSD 8.2: the catalogue, the product's ports
// archive and the system ports snapshot come over HTTP from a server of the
// test's own; real tar, find, sed and uname run, and the ports tools are
// stand-ins first on PATH (tests/throwaway/ports_tools) that keep installed
// packages in /var/db/pkg and note every call.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include <sys/stat.h>

#include <boost/filesystem.hpp>

#include "support/temp_dir.h"
#include "support/text_lines.h"
#include "support/throwaway_root.h"
#include "system/http_test_server.h"
#include "throwaway/installer_binds.h"
#include "throwaway/ports_catalogue_fixture.h"

namespace {

using test::contains;
using test::lines;
using test::Lines;
using test::ThrowawayRoot;

const char* const toolsInside = "/opt/ports-tools";
const char* const toolState = "/var/tmp/ports-tools";

const char* const appliedText = "The changes were applied successfully.";
const char* const alreadyText = "You already have the latest version of product(s) and all selected components";

const char* const makeConfBefore = "# Settings of this machine\nCPUTYPE?=core2\n";
const char* const includeBlock = "\n## This is appended by Quillmate from Dravik for \n"
                                 "## make software installation from ports with proper params.\n"
                                 ".if exists(/usr/local/etc/make.conf)\n"
                                 ".include \"/usr/local/etc/make.conf\"\n"
                                 ".endif\n\n\n";

// What one installer run left behind.
struct Outcome {
    int status = -1;
    std::string output;
    // The tool calls of the run, as the stand-ins noted them.
    Lines calls;
    // The names in /var/db/pkg, sorted.
    Lines packages;
};

std::string joined(const Lines& calls)
{
    std::string text;
    for (const std::string& call : calls)
        text += call + "\n";
    return text;
}

// A noted call without the variables at its end: the tool, its directory and
// its arguments.
std::string command(const std::string& call)
{
    const std::string::size_type end = call.find('[') == std::string::npos ? call.find('}') : call.rfind(']');
    return call.substr(0, end + 1);
}

Lines commands(const Lines& calls)
{
    Lines out;
    for (const std::string& call : calls)
        out.push_back(command(call));
    return out;
}

// The whole noted call (variables included) whose command is `wanted`; empty without one.
std::string callOf(const Lines& calls, const std::string& wanted)
{
    for (const std::string& call : calls) {
        if (command(call) == wanted)
            return call;
    }
    return std::string();
}

// How many calls hold `part`.
int count(const Lines& calls, const std::string& part)
{
    int n = 0;
    for (const std::string& call : calls)
        n += contains(call, part) ? 1 : 0;
    return n;
}

// Whether `wanted` appear in `calls` in this order (others may come between).
::testing::AssertionResult inOrder(const Lines& calls, const Lines& wanted)
{
    std::size_t next = 0;
    for (const std::string& call : calls) {
        if (next < wanted.size() && call == wanted[next])
            ++next;
    }
    if (next == wanted.size())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "missing, or out of order: " << wanted[next] << "\nthe calls:\n"
                                         << joined(calls);
}

// One shell word.
std::string shellWord(const std::string& text)
{
    std::string word = "'";
    for (char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// The files under `upper` (a root's upper layer: what its runs wrote) that
// hold the text in the file `patterns` and that others may read, by their
// mode and every directory above them in the layer; as paths in the root.
std::set<std::string> readableHolders(const std::string& upper, const std::string& patterns)
{
    std::set<std::string> found;
    // find and grep go on past the files that vanish while they look.
    const std::string command = "find " + shellWord(upper) + " -type f -perm -o=r -print0 2>/dev/null | xargs -0r grep "
                                "-lsF -f " + shellWord(patterns) + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return found;
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    ::pclose(pipe);
    for (const std::string& path : lines(out)) {
        bool reachable = true;
        for (boost::filesystem::path dir = boost::filesystem::path(path).parent_path();
             reachable && dir.string().size() > upper.size(); dir = dir.parent_path()) {
            struct stat st;
            reachable = ::stat(dir.c_str(), &st) == 0 && (st.st_mode & 001);
        }
        if (reachable)
            found.insert(path.substr(upper.size()));
    }
    return found;
}

// A root that plays a fresh FreeBSD 8.2: a time zone, its own make.conf, an
// empty package database and /usr/share/mk, no ports tree; use.perl is there
// (it comes with perl) so that its call shows.
class PortsBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ThrowawayRoot::unavailableReason().empty())
            GTEST_SKIP() << ThrowawayRoot::unavailableReason();
        // The run fetches from the server on the machine's loopback.
        root.privateNetwork = false;
        server.server.set_mount_point("/", test::PortsToyCatalogue::get().catalogue());
        leakOptions = test::installerBinds(root);
        root.bind(PORTS_TOOLS_DIR, toolsInside);
        const ThrowawayRoot::Result made = root.command(
            std::string("set -e; [ -e /etc/localtime ] || : > /etc/localtime; printf '%s' '") + makeConfBefore +
            "' > /etc/make.conf; rm -rf /usr/ports /var/db/pkg; mkdir -p /var/db/pkg /usr/share/mk /usr/local/bin " +
            toolState + "; ln -sf " + toolsInside + "/use.perl /usr/local/bin/use.perl; printf 'PORTSDIR=/usr/ports\\n'"
            " > " + toolState + "/make.vars; echo db41-4.1.25_4 > " + toolState + "/no-binary");
        ASSERT_EQ(0, made.status) << made.output;
    }

    // `source`: the location given, the server's by default.
    Outcome install(const std::string& arguments, const std::string& source = std::string())
    {
        const std::string installer = leakOptions + "PATH=" + toolsInside + ":$PATH timeout 240 " +
                                      test::installerInside + "/brimcore_installer ";
        // The status server a batch run leaves behind would hold the root's
        // output open; a status query stops it once the run has ended.
        const ThrowawayRoot::Result result = root.command(
            std::string("rm -f /tmp/quillmate3.log ") + toolState + "/calls; cd /root && " + installer + "--source " +
            shellWord(source.empty() ? server.base() : source) +
            " --override-os-name FreeBSD --override-os-vendor FreeBSD --override-os-version 8.2 "
            "--override-os-arch amd64 --select-product-id gorse --select-release-id gorse-1.0 " +
            arguments + "; status=$?; " + installer + "--query-status >/dev/null 2>&1; exit $status");
        Outcome outcome;
        outcome.status = result.status;
        outcome.output = result.output;
        outcome.calls = lines(read(std::string(toolState) + "/calls"));
        outcome.packages = lines(root.command("ls /var/db/pkg | LC_ALL=C sort").output);
        return outcome;
    }

    // A file of the root; empty when it is missing.
    std::string read(const std::string& path) const { return root.command("cat " + path + " 2>/dev/null").output; }

    test::HttpTestServer server;
    ThrowawayRoot root;
    std::string leakOptions;
};

TEST_F(PortsBatch, InstallsTheProductsPortsWithTheToolsTheyNeedThenFindsNothingToDo)
{
    const Outcome first = install("--installation-type full");
    ASSERT_EQ(0, first.status) << first.output;
    EXPECT_TRUE(contains(first.output, appliedText)) << first.output;
    // The tools from binary packages, db41 (which has none) built from its
    // port, ports-common afresh, then the product's ports by dq-install.
    EXPECT_EQ(Lines({"db41-4.1.25_4", "gorse-core-1.0", "gorse-web-1.0", "perl-5.8.9_3", "ports-common-1.0",
                     "portupgrade-2.4.9.3_1,2", "ruby-1.8.7.358,1", "ruby18-bdb-0.6.5_1"}),
              first.packages);
    EXPECT_TRUE(inOrder(commands(first.calls), {
                                                   "pkg_add {/root} [-r] [--] [perl-5.8.9_3]",
                                                   "use.perl {/root} [port]",
                                                   "pkg_add {/root} [-r] [--] [db41-4.1.25_4]",
                                                   "make {/usr/ports/databases/db41} [all] [install] [clean]",
                                                   "pkg_add {/root} [-r] [--] [portupgrade-2.4.9.3_1,2]",
                                                   "make {/usr/ports/dravik/ports-common} [clean] [install]",
                                                   "make {/usr/ports/dravik} [index]",
                                                   "make {/usr/ports/dravik/gorse-core} [all-conflicts]",
                                                   "make {/usr/ports/dravik/gorse-core} [product-pre-cmd]",
                                                   "make {/usr/ports/dravik/gorse-core} [dq-install-check]",
                                                   "make {/usr/ports/dravik/gorse-core} [dq-install]",
                                                   "make {/usr/ports/dravik/gorse-web} [dq-install]",
                                               }));
    EXPECT_EQ(0, count(first.calls, "portupgrade "));
    // The ports tools see the tree, the package site and batch mode.
    const std::string built = callOf(first.calls, "make {/usr/ports/dravik/gorse-web} [dq-install]");
    EXPECT_TRUE(contains(built, " BATCH=yes")) << built;
    EXPECT_TRUE(contains(built, " PORTSDIR=/usr/ports")) << built;
    const std::string binary = callOf(first.calls, "pkg_add {/root} [-r] [--] [perl-5.8.9_3]");
    EXPECT_TRUE(contains(binary, " PACKAGESITE=" + server.base() + "gorse/updates/")) << binary;

    // make.conf ends as it was plus the include block; the snapshot took the
    // place of the tree whole, with the product's ports merged in and no
    // extraction or download directory left.
    EXPECT_EQ(std::string(makeConfBefore) + includeBlock, read("/etc/make.conf"));
    EXPECT_EQ("", root.command("ls -d /etc/make.conf.qmbackup /usr/ports/tmp_extract_ports_* /usr/tmp_extract_ports_* "
                               "/tmp/quillmate_ports_snapshot_* 2>/dev/null")
                      .output);
    EXPECT_TRUE(contains(read("/usr/ports/UPDATING"),
                         std::string("\nQM_EXTRACTED_PORTS_DATE: ") + test::PortsToyCatalogue::snapshotDate + "\n"));
    EXPECT_EQ("INDEXFILE=INDEX-8\nSUBDIR=lang databases ports-mgmt\n", read("/usr/ports/Makefile"));
    EXPECT_TRUE(contains(read("/usr/ports/INDEX-8"), "gorse-web-1.0|/usr/ports/dravik/gorse-web|"));
    // What stays for the product's ports: the templates installed, the
    // options the build asks for, the package sites for pkgtools.
    EXPECT_EQ("# Gorse's settings for building ports\nWITHOUT_X11=yes\n", read("/usr/local/etc/make.conf"));
    EXPECT_EQ("# The dq-install targets of the gorse ports.\n", read("/usr/share/mk/orvane.install.mk"));
    const std::string options = read("/var/db/ports/perl/options");
    EXPECT_TRUE(contains(options, "\nWITH_THREADS=true\n") && contains(options, "\nWITHOUT_DEBUGGING=true\n"))
        << options;
    const std::string pkgtools = read("/usr/local/etc/pkgtools.conf.dravik");
    EXPECT_TRUE(contains(pkgtools, "  PKG_SITES = [\n    sprintf('" + server.base() + "gorse/")) << pkgtools;
    const std::string makeConfAfterFirst = read("/etc/make.conf");

    // Everything is in place: no download, no install, make.conf as it was.
    const Outcome second = install("--upgrade-installed-components");
    EXPECT_EQ(0, second.status) << second.output;
    EXPECT_TRUE(contains(second.output, alreadyText)) << second.output;
    EXPECT_EQ(first.packages, second.packages);
    EXPECT_EQ(0, count(second.calls, "pkg_add ") + count(second.calls, "[dq-install]")) << second.output;
    EXPECT_EQ(1, server.requests("/gorse/updates/ports.tgz"));
    EXPECT_EQ(makeConfAfterFirst, read("/etc/make.conf"));
}

// Where the product's tree has no dq-install, each port of the selection goes
// through portupgrade, which keeps its log and results in the run's own
// directory.
TEST_F(PortsBatch, WithoutDqInstallThePortsGoThroughPortupgrade)
{
    ASSERT_EQ(0, root.command(std::string("touch ") + toolState + "/no-dq-install").status);
    const Outcome outcome = install("--installation-type full");
    ASSERT_EQ(0, outcome.status) << outcome.output;
    EXPECT_TRUE(contains(outcome.output, appliedText)) << outcome.output;
    EXPECT_TRUE(contains(joined(outcome.packages), "gorse-core-1.0\ngorse-web-1.0\n")) << joined(outcome.packages);
    EXPECT_EQ(0, count(outcome.calls, "[dq-install]"));
    const std::regex portupgrade("portupgrade \\{/root\\} \\[--verbose\\] \\[--use-packages\\] \\[-w\\] "
                                 "\\[--log-file\\] \\[(/tmp/brim-portupgrade\\.[^/]+)/qm3_port_%s::%s\\.log\\] "
                                 "\\[--results-file\\] \\[\\1/qm3_portupgrade_dravik_gorse-(core|web)\\.log\\] "
                                 "\\[-N\\] \\[--\\] \\[dravik/gorse-\\2\\]");
    Lines ports;
    std::string directory;
    for (const std::string& call : commands(outcome.calls)) {
        std::smatch match;
        if (std::regex_match(call, match, portupgrade)) {
            ports.push_back(match[2]);
            directory = match[1];
        }
    }
    EXPECT_EQ(Lines({"core", "web"}), ports) << joined(outcome.calls);
    EXPECT_EQ("700\n", root.command("stat -c %a " + directory).output);
}

// A source with a login: no file others can read holds its password, during
// the run or after it, nor does any tool's command line; the kept pkgtools
// file and the tools' sites name the server without it, and the tools' fetch
// library finds the login (escapes undone) for the source's host alone in the
// run's 0600 netrc file, which is gone after the run. No variable the library
// hands to every server is set.
TEST_F(PortsBatch, TheSourcesPasswordStaysOutOfFilesOthersReadAndOffCommandLines)
{
    const std::string secret = "Wq3zKv'Jx8Rt";
    const std::string base = server.base();
    const std::string source = "http://gu:" + secret + "%21@" + base.substr(std::string("http://").size());
    // Either side of the quote: a file may hold the password escaped.
    test::TempDir work;
    work.write("secret", "Wq3zKv\nJx8Rt\n");

    std::atomic<bool> running{true};
    std::set<std::string> seen;
    std::thread sampler([&] {
        while (running) {
            for (const std::string& path : readableHolders(root.upperDir(), work.file("secret")))
                seen.insert(path);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const Outcome outcome = install("--installation-type full", source);
    running = false;
    sampler.join();
    ASSERT_EQ(0, outcome.status) << outcome.output;
    EXPECT_TRUE(contains(outcome.output, appliedText)) << outcome.output;
    EXPECT_TRUE(contains(joined(outcome.packages), "gorse-core-1.0\ngorse-web-1.0\n")) << joined(outcome.packages);

    for (const std::string& path : readableHolders(root.upperDir(), work.file("secret")))
        seen.insert(path);
    std::string seenText;
    for (const std::string& path : seen)
        seenText += path + "\n";
    EXPECT_EQ("", seenText);
    // The root's own /tmp lies outside its upper layer.
    EXPECT_EQ("", root.command("setpriv --reuid=nobody --regid=nogroup --clear-groups -- grep -rlsF -e Wq3zKv "
                               "-e Jx8Rt /tmp /var/tmp")
                      .output);

    const std::string pkgtools = read("/usr/local/etc/pkgtools.conf.dravik");
    EXPECT_TRUE(contains(pkgtools, "    sprintf('" + base + "gorse/")) << pkgtools;
    EXPECT_FALSE(contains(pkgtools, "gu:")) << pkgtools;
    EXPECT_FALSE(contains(pkgtools, "Wq3zKv")) << pkgtools;

    // Every package tool and build after make.conf is tuned gets the site
    // without the login and the login in the netrc file, for the server's
    // host only; no argument and no variable holds it.
    const std::string host = base.substr(std::string("http://").size(), base.rfind(':') - 7);
    const std::string netrc = " netrc-mode=600 netrc=machine " + host + " login gu password " + secret + "!|";
    int given = 0;
    for (const std::string& call : outcome.calls) {
        EXPECT_FALSE(contains(command(call), "Wq3zKv")) << call;
        EXPECT_FALSE(contains(call, "gu:" + secret + "%21@")) << call;
        for (const char* variable : {" HTTP_AUTH=", " FTP_LOGIN=", " FTP_PASSWORD="})
            EXPECT_FALSE(contains(call, variable)) << call;
        if (contains(call, "pkg_add ") || contains(call, "[dq-install]")) {
            EXPECT_TRUE(contains(call, " NETRC=/tmp/quillmate_ports_login_")) << call;
            EXPECT_TRUE(contains(call, netrc) && call.substr(call.size() - netrc.size()) == netrc) << call;
            ++given;
        }
    }
    EXPECT_GE(given, 5) << joined(outcome.calls);
    EXPECT_EQ("", root.command("ls -d /tmp/quillmate_ports_login_* 2>/dev/null").output);
    const std::string binary = callOf(outcome.calls, "pkg_add {/root} [-r] [--] [perl-5.8.9_3]");
    EXPECT_TRUE(contains(binary, " PACKAGESITE=" + base + "gorse/updates/")) << binary;
    const std::string built = callOf(outcome.calls, "make {/usr/ports/dravik/gorse-web} [dq-install]");
    EXPECT_TRUE(contains(built, " MASTER_SITES=" + base + "gorse/")) << built;
}

// A run that fails once the tools have had the login leaves no netrc file.
TEST_F(PortsBatch, AFailingRunLeavesNoLoginFileBehind)
{
    ASSERT_EQ(0, root.command(std::string("touch ") + toolState + "/fail-dq-install").status);
    const std::string base = server.base();
    const std::string source = "http://gu:Fq8Lm2@" + base.substr(std::string("http://").size());

    const Outcome outcome = install("--installation-type full", source);

    EXPECT_NE(0, outcome.status) << outcome.output;
    const std::string failed = callOf(outcome.calls, "make {/usr/ports/dravik/gorse-core} [dq-install]");
    EXPECT_TRUE(contains(failed, " NETRC=/tmp/quillmate_ports_login_")) << joined(outcome.calls);
    EXPECT_EQ("", root.command("ls -d /tmp/quillmate_ports_login_* 2>/dev/null; grep -rlsF Fq8Lm2 /tmp /var/tmp "
                               "--exclude=calls")
                      .output);
}

} // namespace
