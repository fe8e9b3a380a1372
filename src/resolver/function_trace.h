#ifndef BRIM_RESOLVER_FUNCTION_TRACE_H
#define BRIM_RESOLVER_FUNCTION_TRACE_H

#include <exception>
#include <sstream>
#include <string>

#include "common/log.h"

// A scope of the resolver's trace: logs at level 3 its entry, and on leaving
// whether it returned or an exception passed through. The name is streamed
// from `parts` (texts, packages, requirements), and only when some log sink
// takes level 3: the resolver opens scopes by the hundred thousand.
class FunctionTrace {
public:
    template <class... Parts>
    explicit FunctionTrace(const Parts&... parts) : active(Log::takes(3)), uncaught(std::uncaught_exceptions())
    {
        if (!active)
            return;
        std::ostringstream text;
        (text << ... << parts);
        name = text.str();
        enter();
    }
    ~FunctionTrace();

private:
    FunctionTrace(const FunctionTrace&) = delete;
    FunctionTrace& operator=(const FunctionTrace&) = delete;

    void enter();

    bool active;
    std::string name;
    int uncaught;  // exceptions in flight when the scope began
};

#endif
