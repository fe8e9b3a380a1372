#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "packages/package.h"
#include "resolver/fixture_source.h"
#include "resolver/function_trace.h"
#include "resolver/reason.h"
#include "support/log_capture.h"

namespace {

TEST(ReasonTest, PrintsOneLine)
{
    Package* mta = test::makePackage("mta", "2");
    Package* old = test::makePackage("mta", "1", "");
    mta->addRequire("libc >= 2.17");
    std::ostringstream unresolved;
    unresolved << ReasonUnresolved(mta->getRequire(0));
    std::ostringstream clash;
    clash << ReasonClash(old, mta);
    EXPECT_EQ(unresolved.str(), "dependency 'libc >= 2.17' is unresolved");
    EXPECT_EQ(clash.str(), "mta-1.noarch is conflicting with newly installed mta-2.x86_64");
    delete mta;
    delete old;
}

// Opens a trace while an exception unwinds past it, and returns normally.
struct TraceInDestructor {
    ~TraceInDestructor() { FunctionTrace trace("cleanup"); }
};

TEST(FunctionTraceTest, LogsEntryAndHowTheScopeWasLeft)
{
    test::LogCapture log(3);
    { FunctionTrace trace("plain"); }
    try {
        FunctionTrace trace("failing");
        TraceInDestructor cleanup;
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(log.text(), "DEBUG: function entry [plain]\n"
                          "DEBUG: function return [plain]\n"
                          "DEBUG: function entry [failing]\n"
                          "DEBUG: function entry [cleanup]\n"
                          "DEBUG: function return [cleanup]\n"
                          "DEBUG: function exception [failing]\n");
}

} // namespace
