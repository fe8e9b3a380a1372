#include "webfront/peer_table.h"

namespace webfront {

bool isLoopbackAddress(const std::string& address)
{
    return address.compare(0, 4, "127.") == 0 || address == "::1" || address.compare(0, 11, "::ffff:127.") == 0;
}

bool PeerTable::admit(const std::string& holder, std::size_t most)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    std::size_t& count = counts_[holder];
    if (count >= most) {
        if (count == 0)
            counts_.erase(holder);
        return false;
    }
    ++count;
    return true;
}

void PeerTable::release(const std::string& holder)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = counts_.find(holder);
    if (found == counts_.end())
        return;
    if (--found->second == 0)
        counts_.erase(found);
}

} // namespace webfront
