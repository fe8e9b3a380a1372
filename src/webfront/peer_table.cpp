#include "webfront/peer_table.h"

namespace webfront {

bool isLoopbackAddress(const std::string& address)
{
    return address.compare(0, 4, "127.") == 0 || address == "::1" || address.compare(0, 11, "::ffff:127.") == 0;
}

bool PeerTable::admit(const std::string& address)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    std::size_t& count = counts_[address];
    if (!isLoopbackAddress(address) && count >= maxPerAddress_) {
        if (count == 0)
            counts_.erase(address);
        return false;
    }
    ++count;
    return true;
}

void PeerTable::release(const std::string& address)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = counts_.find(address);
    if (found == counts_.end())
        return;
    if (--found->second == 0)
        counts_.erase(found);
}

} // namespace webfront
