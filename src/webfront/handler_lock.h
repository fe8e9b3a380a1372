#ifndef BRIM_WEBFRONT_HANDLER_LOCK_H
#define BRIM_WEBFRONT_HANDLER_LOCK_H

#include <functional>
#include <mutex>

// The server runs its handlers one at a time under one lock, so front-end
// state needs no locks of its own. A handler that waits on something slow that
// touches none of that state (a password check) lets the others run meanwhile.
//
// Threads: the lock is the one the calling thread holds for its handler. On a
// thread that holds none (a test calling a handler directly) the functions
// below run their work at once and wait for nothing.
namespace webfront {

// Marks `lock` (locked) as the calling thread's handler lock while it lives.
class HandlerLockScope {
public:
    explicit HandlerLockScope(std::unique_lock<std::mutex>& lock);
    ~HandlerLockScope();
    HandlerLockScope(const HandlerLockScope&) = delete;
    HandlerLockScope& operator=(const HandlerLockScope&) = delete;

private:
    std::unique_lock<std::mutex>* outer_;
};

// Runs `work` with the handler lock released and takes it back before
// returning, also when `work` throws. `work` must not touch front-end state.
void runUnlocked(const std::function<void()>& work);

// Releases the handler lock until `ready` holds; `ready` is asked with the
// lock held, first at once and then after each notifyHandlers().
void waitUnlocked(const std::function<bool()>& ready);

// Wakes the handlers waiting in waitUnlocked; call it with the lock held after
// changing what they wait for.
void notifyHandlers();

} // namespace webfront

#endif
