#ifndef BRIM_COMMON_UPWARD_HOOK_H
#define BRIM_COMMON_UPWARD_HOOK_H

#include <functional>
#include <utility>

// A call from a lower folder into code of a higher one, which the lower folder
// cannot include: the lower folder owns the hook and calls it, the program frame
// installs the higher folder's function once at start-up. Without an installed
// function the hook answers with its fallback, so lower folders and their tests
// work on their own.
//
// Threads: install before any thread of the run starts; calls may then come from
// any thread (the hook itself holds no state but the two functions).
template <typename Signature>
class UpwardHook;

template <typename Result, typename... Args>
class UpwardHook<Result(Args...)> {
public:
    typedef std::function<Result(Args...)> Function;

    explicit UpwardHook(Function fallback) : fallback_(std::move(fallback)) {}

    // An empty function puts the fallback back (tests do this when they end).
    void install(Function function) { installed_ = std::move(function); }
    bool isInstalled() const { return static_cast<bool>(installed_); }

    Result operator()(Args... args) const
    {
        return installed_ ? installed_(std::forward<Args>(args)...) : fallback_(std::forward<Args>(args)...);
    }

private:
    Function fallback_;
    Function installed_;
};

#endif
