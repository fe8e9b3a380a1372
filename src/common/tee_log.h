#ifndef BRIM_COMMON_TEE_LOG_H
#define BRIM_COMMON_TEE_LOG_H

#include <ostream>
#include <sstream>
#include <string>

// A report target: each text given to it goes to the log at its level (nowhere
// when the level is negative) and into the error-report buffer, so that an error
// report carries the failures and decisions that led to it.
class TeeLog {
public:
    explicit TeeLog(int level) : level(level) {}

    int level;
};

TeeLog& operator<<(TeeLog& target, const std::string& text);

template <class T>
TeeLog& operator<<(TeeLog& target, const T& value)
{
    std::ostringstream s;
    s << value;
    return target << s.str();
}

inline TeeLog& operator<<(TeeLog& target, const char* text)
{
    return target << (text ? std::string(text) : std::string());
}

inline TeeLog& operator<<(TeeLog& target, std::ostream& (*manip)(std::ostream&))
{
    std::ostringstream s;
    s << manip;
    return target << s.str();
}

template <class T>
TeeLog& operator<<(TeeLog&& target, const T& value)
{
    return target << value;
}

inline TeeLog& operator<<(TeeLog&& target, std::ostream& (*manip)(std::ostream&))
{
    return target << manip;
}

namespace errorreport {

// The process-wide error-report buffer: what the next error report will carry.
std::string bufferText();
// Hands the buffer's text over and empties it.
std::string takeBuffer();

} // namespace errorreport

#endif
