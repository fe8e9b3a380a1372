#ifndef BRIM_TESTS_SUPPORT_STOPPED_RUN_H
#define BRIM_TESTS_SUPPORT_STOPPED_RUN_H

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "progress/cancellation.h"
#include "progress/child_reaper.h"
#include "support/failure.h"

namespace test {

// What a run cut short by a stop request gave.
struct StoppedRun {
    std::string failure; // as failureOf gives it
    bool stopped;        // whether the stop request still stood at the end
};

// Runs `action` while another thread requests a stop (no signal) as soon as
// `started` holds, 5 s at the latest; meanwhile a stopped command's grace is
// 100 ms. The stop state is cleared before and after, the grace put back.
// `started` is called on that other thread.
inline StoppedRun stoppedRun(const std::function<bool()>& started, const std::function<void()>& action)
{
    cancellation::reset();
    const int savedGrace = ChildReaper::stopGraceMs;
    ChildReaper::stopGraceMs = 100;
    std::thread stopper([&started] {
        for (int i = 0; i < 100 && !started(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancellation::requestStop(0);
    });
    StoppedRun run;
    run.failure = failureOf(action);
    stopper.join();
    run.stopped = cancellation::isStopped();
    cancellation::reset();
    ChildReaper::stopGraceMs = savedGrace;
    return run;
}

} // namespace test

#endif
