#include "webfront/handler_lock.h"

#include <condition_variable>

namespace webfront {

namespace {

thread_local std::unique_lock<std::mutex>* heldLock = nullptr;

std::condition_variable& handlersChanged()
{
    static std::condition_variable changed;
    return changed;
}

} // namespace

HandlerLockScope::HandlerLockScope(std::unique_lock<std::mutex>& lock) : outer_(heldLock) { heldLock = &lock; }

HandlerLockScope::~HandlerLockScope() { heldLock = outer_; }

void runUnlocked(const std::function<void()>& work)
{
    std::unique_lock<std::mutex>* lock = heldLock;
    if (!lock) {
        work();
        return;
    }
    lock->unlock();
    try {
        work();
    } catch (...) {
        lock->lock();
        throw;
    }
    lock->lock();
}

void waitUnlocked(const std::function<bool()>& ready)
{
    if (heldLock)
        handlersChanged().wait(*heldLock, ready);
}

void notifyHandlers() { handlersChanged().notify_all(); }

} // namespace webfront
