#include "common/pool_link.h"

#include <new>
#include <unordered_map>

namespace {

// Targets too far from their holders for a 32-bit distance: a handful in a run.
class FarTargets {
public:
    void* at(std::uint32_t index) const { return chunks_[index / chunkSize][index % chunkSize]; }

    std::uint32_t indexOf(const void* target)
    {
        const auto known = indexes_.find(target);
        if (known != indexes_.end())
            return known->second;
        if (count_ == chunkSize * chunkCount)
            throw std::bad_alloc();
        void** chunk = chunks_[count_ / chunkSize];
        if (!chunk)
            chunk = chunks_[count_ / chunkSize] = new void*[chunkSize]();
        chunk[count_ % chunkSize] = const_cast<void*>(target);
        indexes_[target] = count_;
        return count_++;
    }

private:
    static const std::uint32_t chunkSize = 4096;
    static const std::uint32_t chunkCount = 1024;
    void** chunks_[chunkCount] = {};
    std::uint32_t count_ = 0;
    std::unordered_map<const void*, std::uint32_t> indexes_;
};

// Made on first need and never destroyed, so that links stay good while
// static objects are torn down.
FarTargets& farTargets()
{
    static FarTargets* table = new FarTargets;
    return *table;
}

} // namespace

std::int32_t PoolLink::makeFar(const void* to)
{
    return static_cast<std::int32_t>((farTargets().indexOf(to) << 1) | 1);
}

void* PoolLink::far(std::int32_t link)
{
    return farTargets().at(static_cast<std::uint32_t>(link) >> 1);
}
