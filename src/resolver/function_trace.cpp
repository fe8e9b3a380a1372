#include "resolver/function_trace.h"

#include <exception>
#include <utility>

#include "common/log.h"

FunctionTrace::FunctionTrace(std::string name_) : name(std::move(name_)), uncaught(std::uncaught_exceptions())
{
    LogRecord(3) << "DEBUG: function entry [" << name << "]\n";
}

FunctionTrace::~FunctionTrace()
{
    const bool unwinding = std::uncaught_exceptions() > uncaught;
    LogRecord(3) << (unwinding ? "DEBUG: function exception [" : "DEBUG: function return [") << name << "]\n";
}
