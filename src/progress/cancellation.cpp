#include "progress/cancellation.h"

#include <atomic>

#include "common/error.h"
#include "common/log.h"
#include "common/messages.h"

namespace {

// The state (low two bits) and the signal number of the request (the rest) share
// one lock-free word, so that a request is recorded by one atomic step even from a
// signal handler.
std::atomic<int> word(cancellation::Running);

static_assert(std::atomic<int>::is_always_lock_free, "the stop state must be usable from a signal handler");

int stateOf(int w) { return w & 3; }
int signalOf(int w) { return w >> 2; }

// Moves from `from` to `to`, keeping the signal number; false when the state was
// not `from`.
bool move(int from, int to, int& before)
{
    before = word.load();
    while (stateOf(before) == from) {
        if (word.compare_exchange_weak(before, (before & ~3) | to))
            return true;
    }
    return false;
}

} // namespace

void cancellation::requestStop(int signalNumber)
{
    int expected = Running;
    // Only the first request counts; a later one and its signal are dropped.
    word.compare_exchange_strong(expected, (signalNumber << 2) | Requested);
}

bool cancellation::takeRequest()
{
    int before;
    return move(Requested, Taken, before);
}

bool cancellation::isStopped()
{
    return stateOf(word.load()) == Raised;
}

void cancellation::reset()
{
    word.store(Running);
}

void cancellation::checkPoint()
{
    int before = word.load();
    do {
        const int now = stateOf(before);
        if (now != Requested && now != Taken)
            return;
    } while (!word.compare_exchange_weak(before, (before & ~3) | Raised));

    const int signalNumber = signalOf(before);
    {
        LogRecord record(2);
        record << "\n" << Messages::getMessage("Quillmate");
        if (signalNumber != 0)
            record << " process has received termination signal and stopped working (signal number "
                   << signalNumber << ").";
        else
            record << " process has received termination signal and stopped working.";
        record << std::endl;
    }
    throw error(error::e_user, error::r_again, error::s_unsure, error::su_none)
        << Messages::getMessage("user_canceled");
}
