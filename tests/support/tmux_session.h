#ifndef BRIM_TESTS_SUPPORT_TMUX_SESSION_H
#define BRIM_TESTS_SUPPORT_TMUX_SESSION_H

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace test {

// A program on a real terminal: a tmux server of this object's own (its own
// socket name, no configuration file) with one detached session of a fixed
// size that runs `argv`. The pane stays after the program ends, so its last
// screen and exit status can still be read. Keys go in with `send-keys`; the
// screen comes back as text through `capture-pane`, polled until the expected
// text shows (never a fixed sleep). The destructor ends the server and what
// still runs in it, and removes its socket.
//
// Used by one test thread. Failures to reach tmux throw std::runtime_error.
class TmuxSession {
public:
    TmuxSession(const std::vector<std::string>& argv, int width = 100, int height = 50)
        : server_("brim-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))
    {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        // The option comes first: a program that ends at once must leave its pane.
        std::vector<std::string> words = {"start-server", ";", "set-option", "-g", "remain-on-exit", "on", ";",
                                          "set-option", "-g", "default-size", size, ";", "new-session", "-d", "-s",
                                          session_, "-x", std::to_string(width), "-y", std::to_string(height), "--"};
        words.insert(words.end(), argv.begin(), argv.end());
        tmux(words);
        socket_ = tmux({"display-message", "-p", "#{socket_path}"});
        if (!socket_.empty() && socket_[socket_.size() - 1] == '\n')
            socket_.erase(socket_.size() - 1);
    }

    // The server leaves its socket behind.
    ~TmuxSession()
    {
        run(command({"kill-server"}));
        if (!socket_.empty())
            ::unlink(socket_.c_str());
    }

    // Types `text` as it is (no key names).
    void type(const std::string& text) { tmux({"send-keys", "-t", session_, "-l", "--", text}); }

    // Presses keys by name: "Enter", "C-d", "C-c".
    void press(const std::string& key) { tmux({"send-keys", "-t", session_, key}); }

    // Types `text` and presses Enter.
    void answer(const std::string& text)
    {
        if (!text.empty())
            type(text);
        press("Enter");
    }

    // The visible screen, one line per row, trailing blank rows dropped.
    std::string screen()
    {
        std::string text = tmux({"capture-pane", "-p", "-t", session_});
        while (text.size() >= 2 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n')
            text.erase(text.size() - 1);
        last_ = text;
        return text;
    }

    // Waits until the screen shows every one of `texts` (a page's title and
    // its prompt: the prompt comes last, so the page is complete); the
    // failure carries the last screen.
    ::testing::AssertionResult waitFor(const std::vector<std::string>& texts, int timeoutSeconds = 120)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        for (;;) {
            if (showsAll(screen(), texts))
                return ::testing::AssertionSuccess();
            const bool dead = paneDead();
            // A dead pane shows no more; one more look catches its last words.
            if ((dead && !showsAll(screen(), texts)) || std::chrono::steady_clock::now() > deadline) {
                std::string wanted;
                for (const std::string& text : texts)
                    wanted += " \"" + text + "\"";
                return ::testing::AssertionFailure() << (dead ? "the program ended" : "timed out")
                                                     << " waiting for" << wanted << "; the screen:\n" << last_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    ::testing::AssertionResult waitFor(const std::string& text, int timeoutSeconds = 120)
    {
        return waitFor(std::vector<std::string>{text}, timeoutSeconds);
    }

    // Waits until the screen no longer shows `text` (a message box closed).
    ::testing::AssertionResult waitUntilGone(const std::string& text, int timeoutSeconds = 120)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        while (screen().find(text) != std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline)
                return ::testing::AssertionFailure() << "\"" << text << "\" stays on the screen:\n" << last_;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return ::testing::AssertionSuccess();
    }

    // The last screen `screen` or `waitFor` saw.
    const std::string& lastScreen() const { return last_; }

    // Whether the pane's program has ended.
    bool paneDead() { return tmux({"display-message", "-p", "-t", session_, "#{pane_dead}"}) == "1\n"; }

    // The name of the program in the terminal's foreground ("less" while the pager runs).
    std::string foreground()
    {
        std::string name = tmux({"display-message", "-p", "-t", session_, "#{pane_current_command}"});
        if (!name.empty() && name[name.size() - 1] == '\n')
            name.erase(name.size() - 1);
        return name;
    }

    // Ends the session as a lost connection would: the terminal goes away under the program.
    void killSession() { tmux({"kill-session", "-t", session_}); }

private:
    struct Output {
        int status = -1;
        std::string text;
    };

    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    static std::atomic<int>& counter()
    {
        static std::atomic<int> next(0);
        return next;
    }

    std::vector<std::string> command(const std::vector<std::string>& words) const
    {
        std::vector<std::string> argv = {"tmux", "-L", server_, "-f", "/dev/null"};
        argv.insert(argv.end(), words.begin(), words.end());
        return argv;
    }

    std::string tmux(const std::vector<std::string>& words) const
    {
        const Output out = run(command(words));
        if (out.status != 0)
            throw std::runtime_error("tmux " + words.front() + " failed: " + out.text);
        return out.text;
    }

    // Runs a program, its standard output and error together. Spawned rather
    // than forked: a sanitized test process has large mappings, and copying
    // them for every look at the screen loads a busy machine.
    static Output run(const std::vector<std::string>& argv)
    {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe2 failed");
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        std::vector<char*> args;
        for (const std::string& word : argv)
            args.push_back(const_cast<char*>(word.c_str()));
        args.push_back(nullptr);
        // A test run from inside tmux must still start a server of its own.
        std::vector<char*> env;
        for (char** entry = environ; *entry != nullptr; ++entry)
            if (std::strncmp(*entry, "TMUX=", 5) != 0)
                env.push_back(*entry);
        env.push_back(nullptr);
        pid_t pid = -1;
        const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
        ::posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            ::close(pipeFds[0]);
            ::close(pipeFds[1]);
            return Output{127, argv.front() + ": " + std::strerror(spawned)};
        }
        ::close(pipeFds[1]);
        Output out;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n > 0)
                out.text.append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
        ::close(pipeFds[0]);
        int raw = 0;
        while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
        }
        out.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return out;
    }

    static bool showsAll(const std::string& screen, const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts)
            if (screen.find(text) == std::string::npos)
                return false;
        return true;
    }

    const std::string server_;
    const std::string session_ = "wizard";
    std::string socket_;
    std::string last_;
};

} // namespace test

#endif
