#ifndef BRIM_TESTS_SUPPORT_LOG_CAPTURE_H
#define BRIM_TESTS_SUPPORT_LOG_CAPTURE_H

#include <sstream>
#include <string>

#include "common/log.h"

namespace test {

// Catches what the log writes at `level` and below while it lives (through the
// console capture sink), keeping the console quiet; restores the thresholds after.
class LogCapture {
public:
    explicit LogCapture(int level)
        : savedConsole_(Log::consoleLevel), savedCapture_(Log::captureLevel), savedFile_(Log::fileLevel),
          savedStream_(Log::capture)
    {
        Log::consoleLevel = -1;
        Log::captureLevel = level;
        Log::capture = &buffer_;
    }
    ~LogCapture()
    {
        Log::capture = savedStream_;
        Log::consoleLevel = savedConsole_;
        Log::captureLevel = savedCapture_;
        Log::fileLevel = savedFile_;
    }
    std::string text() const { return buffer_.str(); }
    void clear() { buffer_.str(std::string()); }

private:
    int savedConsole_;
    int savedCapture_;
    int savedFile_;
    std::ostringstream* savedStream_;
    std::ostringstream buffer_;
};

} // namespace test

#endif
