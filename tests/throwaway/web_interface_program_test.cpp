// The installer binary in web mode for real, in a throwaway root (its own
// network, so port 8447 is free there): the backend forks the web server,
// curl logs in with the one-time secret and reads pages over HTTPS, and an
// interrupt (the signal the installer turns into a stop) ends the child, the
// socket's directory and the run's changes to the APT configuration with it.
#include <gtest/gtest.h>

#include <string>

#include <boost/filesystem.hpp>

#include "support/apt_root_reason.h"
#include "support/demo_root_setup.h"
#include "support/text_lines.h"
#include "support/throwaway_root.h"
#include "throwaway/installer_binds.h"

namespace {

using test::contains;
using test::ThrowawayRoot;

using test::builtCatalogueInside;
using test::catalogueInside;
const char* const secret = "qwertyuiopasdfghjklz";

// The text between the line "== name" and the next such line.
std::string section(const std::string& output, const std::string& name)
{
    const std::string mark = "== " + name + "\n";
    const std::size_t from = output.find(mark);
    if (from == std::string::npos)
        return "(no " + name + ")";
    const std::size_t start = from + mark.size();
    const std::size_t end = output.find("\n== ", start - 1);
    return output.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

class WebInterfaceProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string unavailable = test::aptRootUnavailableReason();
        if (!unavailable.empty())
            GTEST_SKIP() << unavailable;
        ASSERT_TRUE(boost::filesystem::exists(std::string(DEMO_CATALOGUE) + "/products.inf3"))
            << "the build makes the demo catalogue (target demo_catalogue)";
        leakOptions = test::installerBinds(root);
        root.bind(DEMO_CATALOGUE, builtCatalogueInside);
        const std::string setUp = test::demoRootSetUp(true);
        const ThrowawayRoot::Result made = root.command(setUp);
        ASSERT_EQ(0, made.status) << made.output;
        aptBefore = root.fingerprint({"/etc/apt"});
    }

    ThrowawayRoot root;
    std::string aptBefore;
    std::string leakOptions;
};

TEST_F(WebInterfaceProgram, ServesTheDemoCatalogueOverHttpsAndEndsOnInterrupt)
{
    const std::string site = "https://127.0.0.1:8447";
    const std::string cookieOf = "tr -d '\\r' < /tmp/login.h | sed -n 's/^Set-Cookie: sessionID=\\([a-z]*\\);.*/\\1/p'";
    const std::string script =
        "cd /root; rm -f /tmp/quillmate3.log\n"
        "WEB_SECRET=" + std::string(secret) + " APT_CONFIG=/srv/apt-no-retries.conf " + leakOptions +
        test::installerInside + "/brimcore_installer --web-interface --source " + catalogueInside +
        "/ >/tmp/web-run.out 2>&1 &\n"
        "pid=$!\n"
        "for i in $(seq 1 600); do\n"
        "  curl -sk -o /dev/null " + site + "/css/style.css && break\n"
        "  kill -0 $pid 2>/dev/null || break\n"
        "  sleep 0.2\n"
        "done\n"
        "children=$(ps -o pid= --ppid $pid)\n"
        "echo '== socket'; ls -d /tmp/brim-webui-*/backend.socket 2>&1\n"
        "echo '== login'; curl -sk -D /tmp/login.h -o /dev/null '" + site + "/?secret=" + secret + "'; cat /tmp/login.h\n"
        "echo '== again'; curl -sk -o /dev/null -w '%{http_code}\\n' '" + site + "/?secret=" + secret + "'\n"
        "echo '== summary'; curl -sk -i -b \"sessionID=$(" + cookieOf + ")\" " + site + "/summary.html\n"
        "echo '== style'; curl -sk -o /dev/null -w '%{http_code} %{content_type}\\n' " + site + "/css/style.css\n"
        "kill -INT $pid; wait $pid; echo \"== status\"; echo $?\n"
        "echo '== left'; for c in $children; do kill -0 $c 2>/dev/null && echo \"child $c runs\"; done;"
        " ls -d /tmp/brim-webui-* 2>/dev/null; curl -sk -o /dev/null " + site + "/css/style.css && echo serving\n"
        "echo '== output'; cat /tmp/web-run.out\n"
        "echo '== log'; tail -n 60 /tmp/quillmate3.log\n"
        "echo '== end'\n";
    const ThrowawayRoot::Result result = root.command(script, 400);
    const std::string& out = result.output;
    SCOPED_TRACE(section(out, "output") + "\n-- log --\n" + section(out, "log"));

    EXPECT_TRUE(contains(section(out, "output"), ":8447/")) << "the address is announced";
    EXPECT_TRUE(contains(section(out, "socket"), "/backend.socket\n")) << section(out, "socket");

    const std::string login = section(out, "login");
    EXPECT_TRUE(contains(login, " 303 ")) << login;
    EXPECT_TRUE(contains(login, "Location: /summary.html")) << login;
    EXPECT_TRUE(contains(login, "; HttpOnly; SameSite=Lax; Secure")) << login;
    // Used once, the secret logs no one in.
    EXPECT_EQ("200\n", section(out, "again"));

    const std::string summary = section(out, "summary");
    EXPECT_TRUE(contains(summary, "HTTP/1.1 200")) << summary;
    EXPECT_TRUE(contains(summary, "Plumwick Demo Suite")) << summary;

    EXPECT_EQ("200 text/css\n", section(out, "style"));

    EXPECT_EQ("", section(out, "left")) << "the child, the socket's directory or the server outlived the run";
    EXPECT_EQ(aptBefore, root.fingerprint({"/etc/apt"}));
    EXPECT_EQ(0, result.status);
}

} // namespace
