#include "common/tee_log.h"

#include "common/log.h"

namespace {

// Guarded by the log's mutex: the installation thread and the main thread both
// write report targets.
std::ostringstream& buffer()
{
    static std::ostringstream text;
    return text;
}

} // namespace

TeeLog& operator<<(TeeLog& target, const std::string& text)
{
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    if (target.level >= 0)
        LogRecord(target.level) << text;
    if (!text.empty())
        buffer() << text;
    return target;
}

std::string errorreport::bufferText()
{
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    return buffer().str();
}

std::string errorreport::takeBuffer()
{
    std::lock_guard<std::recursive_mutex> guard(Log::mutex);
    std::string text = buffer().str();
    buffer().str(std::string());
    return text;
}
