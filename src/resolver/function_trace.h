#ifndef BRIM_RESOLVER_FUNCTION_TRACE_H
#define BRIM_RESOLVER_FUNCTION_TRACE_H

#include <string>

// A scope of the resolver's trace: logs at level 3 its entry, and on leaving
// whether it returned or an exception passed through.
class FunctionTrace {
public:
    explicit FunctionTrace(std::string name);
    ~FunctionTrace();

private:
    FunctionTrace(const FunctionTrace&) = delete;
    FunctionTrace& operator=(const FunctionTrace&) = delete;

    std::string name;
    int uncaught;  // exceptions in flight when the scope began
};

#endif
