#include "resolver/function_trace.h"

void FunctionTrace::enter()
{
    LogRecord(3) << "DEBUG: function entry [" << name << "]\n";
}

FunctionTrace::~FunctionTrace()
{
    if (!active)
        return;
    const bool unwinding = std::uncaught_exceptions() > uncaught;
    LogRecord(3) << (unwinding ? "DEBUG: function exception [" : "DEBUG: function return [") << name << "]\n";
}
