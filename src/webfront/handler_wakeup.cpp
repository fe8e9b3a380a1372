#include "webfront/handler_wakeup.h"

#include <mutex>

namespace webfront {

namespace {

std::mutex& wakeUpMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void()>& wakeUp()
{
    static std::function<void()> wake;
    return wake;
}

} // namespace

void wakeHandlers()
{
    const std::lock_guard<std::mutex> lock(wakeUpMutex());
    if (wakeUp())
        wakeUp()();
}

void setHandlerWakeUp(std::function<void()> wake)
{
    const std::lock_guard<std::mutex> lock(wakeUpMutex());
    wakeUp() = std::move(wake);
}

} // namespace webfront
