#include "webfront/peer_log.h"

#include "common/log.h"

namespace webfront {

void PeerLog::note(const PeerEvent& kind, const std::string& address, const std::string& detail)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    RefusalLog& counts = kinds_.emplace(&kind, RefusalLog(interval_)).first->second;
    std::string toldAs;
    if (const std::size_t count = counts.note(address, RefusalLog::Clock::now(), toldAs))
        LogRecord(kind.level) << kind.text(count, toldAs, detail);
}

void PeerLog::tellHeld()
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const RefusalLog::Clock::time_point now = RefusalLog::Clock::now();
    for (auto& kind : kinds_)
        for (const auto& held : kind.second.takeDue(now))
            LogRecord(kind.first->level) << kind.first->text(held.second, held.first, std::string());
}

} // namespace webfront
