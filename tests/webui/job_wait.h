#ifndef BRIM_TESTS_WEBUI_JOB_WAIT_H
#define BRIM_TESTS_WEBUI_JOB_WAIT_H

#include <chrono>
#include <functional>
#include <thread>

#include "common/log.h"

namespace test {

// Polls `done` as the command loop would, giving the job's thread the processor
// in between; false when it is still not done after ten seconds.
inline bool waitUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Keeps the console quiet and lets a job's console capture take up to `level`
// while it lives. (LogCapture cannot serve here: a job replaces the capture.)
class QuietConsole {
public:
    explicit QuietConsole(int level) : console_(Log::consoleLevel), capture_(Log::captureLevel)
    {
        Log::consoleLevel = -1;
        Log::captureLevel = level;
    }
    ~QuietConsole()
    {
        Log::consoleLevel = console_;
        Log::captureLevel = capture_;
    }

private:
    int console_;
    int capture_;
};

} // namespace test

#endif
