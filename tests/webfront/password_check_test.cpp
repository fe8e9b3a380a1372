#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <security/pam_appl.h>

#include "common/error.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "webfront/current_user.h"
#include "webfront/pam_conversation.h"
#include "webfront/password_check.h"

extern char** environ;

namespace {

const char* const matrixModule = "/usr/lib/x86_64-linux-gnu/pam_wrapper/pam_matrix.so";

// A PAM of the test's own: service files naming pam_matrix over a password
// file, checked by the probe in a child process with the wrapper preloaded.
class PamFixture {
public:
    // `passdbService`: the service the password file admits the user for.
    void writePassdb(const std::string& password, const std::string& passdbService)
    {
        dir_.write("passdb", "alice:" + password + ":" + passdbService + "\n");
    }
    void writeService(const std::string& name, const std::string& options = "")
    {
        const std::string module = std::string(matrixModule) + " passdb=" + dir_.file("passdb");
        dir_.write("svc/" + name, "auth required " + module + " " + options + "\naccount required " + module + "\n");
    }
    PamFixture() { boost::filesystem::create_directory(dir_.file("svc")); }
    std::string serviceDir() const { return dir_.file("svc"); }

    struct Outcome {
        int exitCode;
        std::string out;
        std::string log;
    };
    Outcome check(const std::string& password, const std::string& address = "198.51.100.4")
    {
        return run({PASSWORD_PROBE, serviceDir(), "alice", password, address});
    }

    // A service file of the delaying test module.
    void writeDelayingService(const std::string& name, int delayMicroseconds, const std::string& right)
    {
        const std::string module = PAM_DELAY_MODULE;
        dir_.write("svc/" + name, "auth required " + module + " delay=" + std::to_string(delayMicroseconds) +
                                      " right=" + right + "\naccount required " + module + "\n");
    }

    // A probe run with the wrapper and the fixture's services.
    Outcome run(std::vector<std::string> args)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "LD_PRELOAD=", 11) != 0 && std::strncmp(*e, "PAM_WRAPPER", 11) != 0)
                env.push_back(*e);
        env.push_back(std::string("LD_PRELOAD=") + PAM_PRELOAD);
        env.push_back("PAM_WRAPPER=1");
        env.push_back("PAM_WRAPPER_SERVICE_DIR=" + serviceDir());

        std::vector<char*> argv, envp;
        for (std::string& a : args)
            argv.push_back(&a[0]);
        argv.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(&e[0]);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, dir_.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, dir_.file("log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        const int failed = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        Outcome outcome{-1, "", ""};
        if (failed != 0)
            return outcome;
        int status = 0;
        ::waitpid(pid, &status, 0);
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome.out = dir_.read("out");
        outcome.log = dir_.read("log");
        return outcome;
    }

private:
    test::TempDir dir_;
};

TEST(PasswordCheck, MatrixAnswersThroughTheWrapper)
{
    struct Case {
        const char* what;
        std::string options;
        std::string password;
        const char* result;
    };
    const std::vector<Case> cases = {
        {"right password", "", "s3cret", "accepted\n"},
        {"wrong password", "", "s3cre", "refused\n"},
        {"empty password", "", "", "refused\n"},
        // Messages to a null reply pointer.
        {"verbose module", "verbose", "s3cret", "accepted\n"},
        // The password asked with echo gets no reply: a refusal, not a crash.
        {"echoing module", "echo", "s3cret", "refused\n"},
    };
    for (const Case& c : cases) {
        PamFixture pam;
        pam.writePassdb("s3cret", "other");
        pam.writeService("other", c.options);
        const PamFixture::Outcome outcome = pam.check(c.password);
        EXPECT_EQ(0, outcome.exitCode) << c.what << "\n" << outcome.log;
        EXPECT_EQ(c.result, outcome.out) << c.what << "\n" << outcome.log;
        if (outcome.out == "refused\n") {
            EXPECT_NE(std::string::npos, outcome.log.find("198.51.100.4")) << c.what << "\n" << outcome.log;
        }
        if (!c.password.empty()) {
            EXPECT_EQ(std::string::npos, outcome.log.find(c.password)) << c.what << "\n" << outcome.log;
        }
    }
}

TEST(PasswordCheck, VerboseModuleMessagesAreLogged)
{
    PamFixture pam;
    pam.writePassdb("s3cret", "other");
    pam.writeService("other", "verbose");
    const PamFixture::Outcome outcome = pam.check("s3cret");
    EXPECT_NE(std::string::npos, outcome.log.find("Notice: PAM Message: ")) << outcome.log;
}

TEST(PasswordCheck, EmptyPasswordRefusedEvenWhereTheModuleTakesIt)
{
    // The matrix ignores PAM_DISALLOW_NULL_AUTHTOK: a user without password would pass it.
    PamFixture pam;
    pam.writePassdb("", "other");
    pam.writeService("other");
    const PamFixture::Outcome outcome = pam.check("");
    EXPECT_EQ("refused\n", outcome.out) << outcome.log;
}

TEST(PasswordCheck, ServiceChosenByTheFilesPresent)
{
    struct Case {
        std::vector<std::string> files;
        std::string chosen;
    };
    const std::vector<Case> cases = {
        {{"system-auth", "common-auth", "other"}, "system-auth"},
        {{"common-auth", "other"}, "common-auth"},
        {{"system-auth", "other"}, "system-auth"},
        {{"other"}, "other"},
    };
    for (const Case& c : cases) {
        std::string listed;
        for (const std::string& name : c.files)
            listed += name + " ";
        for (const std::string admitted : {"system-auth", "common-auth", "other"}) {
            if (std::find(c.files.begin(), c.files.end(), admitted) == c.files.end())
                continue;
            // The password file admits the user to one service only: the login
            // passes when that is the one chosen.
            PamFixture pam;
            pam.writePassdb("s3cret", admitted);
            for (const std::string& name : c.files)
                pam.writeService(name);
            EXPECT_EQ(c.chosen, password_check::chooseService(pam.serviceDir())) << listed;
            const PamFixture::Outcome outcome = pam.check("s3cret");
            EXPECT_EQ(admitted == c.chosen ? "accepted\n" : "refused\n", outcome.out)
                << listed << "admitted for " << admitted << "\n"
                << outcome.log;
        }
    }
}

TEST(PasswordCheck, RefusalDelaysAreWaitedSideBySide)
{
    // PAM varies the delay it asks for by up to half of it either way.
    const int delayMs = 300;
    const int wrong = 8;
    PamFixture pam;
    pam.writeDelayingService("other", delayMs * 1000, "s3cret");
    const PamFixture::Outcome outcome = pam.run({LOGIN_DELAY_PROBE, pam.serviceDir(), std::to_string(wrong)});
    ASSERT_EQ(0, outcome.exitCode) << outcome.out << outcome.log;

    std::istringstream lines(outcome.out);
    std::string address, answer;
    long long ms = 0;
    int refused = 0;
    long long lastRefusal = 0;
    while (lines >> address >> answer >> ms) {
        if (address == "198.51.100." + std::to_string(wrong + 1)) {
            EXPECT_EQ("in", answer) << outcome.out;
            // Not behind the refusals' delays.
            EXPECT_LT(ms, delayMs / 2) << outcome.out;
            continue;
        }
        EXPECT_EQ("out", answer) << outcome.out;
        ++refused;
        // Each refusal waited for its delay, and none for another's.
        EXPECT_GE(ms, delayMs / 2) << outcome.out;
        lastRefusal = std::max(lastRefusal, ms);
    }
    EXPECT_EQ(wrong, refused) << outcome.out << outcome.log;
    // One after another they would take at least wrong * delayMs / 2.
    EXPECT_LT(lastRefusal, 3 * delayMs) << outcome.out;
    EXPECT_EQ(std::string::npos, outcome.log.find("wrong")) << outcome.log;
}

TEST(PasswordCheck, NoServiceFilesMeansOther)
{
    test::TempDir empty;
    EXPECT_EQ("other", password_check::chooseService(empty.path()));
    EXPECT_EQ("other", password_check::chooseService(empty.file("missing")));
}

// The conversation called directly, as a module would.
struct Conversation {
    std::vector<pam_message> messages;
    pam_response* replies = nullptr;
    int result = -1;

    int run(const char* password, bool withReplyPlace = true)
    {
        std::vector<const pam_message*> pointers;
        for (const pam_message& m : messages)
            pointers.push_back(&m);
        result = password_check::conversation(static_cast<int>(pointers.size()), pointers.data(),
                                              withReplyPlace ? &replies : nullptr,
                                              const_cast<char*>(password));
        return result;
    }
    ~Conversation()
    {
        if (!replies)
            return;
        for (std::size_t i = 0; i < messages.size(); ++i)
            std::free(replies[i].resp);
        std::free(replies);
    }
};

pam_message message(int style, const char* text)
{
    pam_message m;
    m.msg_style = style;
    m.msg = text;
    return m;
}

TEST(PasswordCheck, ConversationAnswersEachKind)
{
    test::LogCapture log(2);
    Conversation talk;
    talk.messages = {message(PAM_PROMPT_ECHO_OFF, "Password: "), message(PAM_TEXT_INFO, "hello"),
                     message(PAM_ERROR_MSG, "careful"), message(PAM_PROMPT_ECHO_ON, "Name: "),
                     message(PAM_BINARY_PROMPT, ""), message(PAM_PROMPT_ECHO_OFF, "Again: ")};
    ASSERT_EQ(PAM_SUCCESS, talk.run("pw"));
    ASSERT_NE(nullptr, talk.replies);
    EXPECT_STREQ("pw", talk.replies[0].resp);
    EXPECT_EQ(nullptr, talk.replies[1].resp);
    EXPECT_EQ(nullptr, talk.replies[2].resp);
    EXPECT_EQ(nullptr, talk.replies[3].resp);
    EXPECT_EQ(nullptr, talk.replies[4].resp);
    EXPECT_STREQ("pw", talk.replies[5].resp);
    EXPECT_NE(talk.replies[0].resp, talk.replies[5].resp); // each its own copy
    EXPECT_NE(std::string::npos, log.text().find("Notice: PAM Message: hello\n")) << log.text();
    EXPECT_NE(std::string::npos, log.text().find("ERROR: PAM Error: careful\n")) << log.text();
}

TEST(PasswordCheck, ConversationRefusesOddKindsAndPromptsWithoutReplyPlace)
{
    test::LogCapture log(2);
    for (int style : {0, PAM_RADIO_TYPE, 6, 8, -1}) {
        Conversation talk;
        talk.messages = {message(PAM_PROMPT_ECHO_OFF, "Password: "), message(style, "odd")};
        EXPECT_EQ(PAM_CONV_ERR, talk.run("pw")) << style;
        EXPECT_EQ(nullptr, talk.replies) << style;
    }
    {
        Conversation talk;
        talk.messages = {message(PAM_TEXT_INFO, "only news")};
        EXPECT_EQ(PAM_SUCCESS, talk.run("pw", false));
    }
    {
        Conversation talk;
        talk.messages = {message(PAM_PROMPT_ECHO_OFF, "Password: ")};
        EXPECT_EQ(PAM_CONV_ERR, talk.run("pw", false));
    }
    {
        // No password at all: the prompt gets an empty reply.
        Conversation talk;
        talk.messages = {message(PAM_PROMPT_ECHO_OFF, "Password: ")};
        ASSERT_EQ(PAM_SUCCESS, talk.run(nullptr));
        EXPECT_EQ(nullptr, talk.replies[0].resp);
    }
    EXPECT_EQ(PAM_CONV_ERR, password_check::conversation(0, nullptr, nullptr, nullptr));
}

TEST(PasswordCheck, CurrentUserIsTheRealUserExactly)
{
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(nullptr, entry);
    const std::string name = entry->pw_name;
    EXPECT_EQ(name, password_check::getCurrentUserName());
    EXPECT_TRUE(password_check::isCurrentUser(name.c_str()));

    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& other : {upper, name + " ", " " + name, name.substr(0, name.size() - 1), std::string()})
        EXPECT_FALSE(password_check::isCurrentUser(other.c_str())) << "'" << other << "'";
    EXPECT_FALSE(password_check::isCurrentUser(nullptr));
}

} // namespace
