#include "common/huge_page_advice.h"

#include <fstream>
#include <sstream>

#include <sys/mman.h>
#include <unistd.h>

#include "common/whole_page_advice.h"

namespace {

const std::size_t hugePage = 2 * 1024 * 1024;
// Free huge blocks that make compaction unlikely: a universe takes a few
// dozen, and the rest of the system keeps plenty.
const std::size_t enoughBlocks = 256;

bool hugePagesAtHand()
{
    std::ifstream in("/proc/buddyinfo");
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0)
        return false;
    return freeHugeBlocks(text.str(), static_cast<std::size_t>(page), hugePage) >= enoughBlocks;
}

} // namespace

std::size_t freeHugeBlocks(const std::string& text, std::size_t pageBytes, std::size_t hugeBytes)
{
    unsigned hugeOrder = 0;
    while (pageBytes << hugeOrder < hugeBytes)
        ++hugeOrder;
    std::size_t blocks = 0;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // "Node 0, zone   Normal  38526  37718 ...": free blocks of each
        // order, from single pages up.
        const std::string::size_type zone = line.find("zone");
        if (zone == std::string::npos)
            continue;
        std::istringstream fields(line.substr(zone + 4));
        std::string name;
        fields >> name;
        std::size_t count = 0;
        // Orders end at 10 or so; one far past that would shift the count
        // out of the word.
        for (unsigned order = 0; fields >> count; ++order)
            if (order >= hugeOrder && order - hugeOrder < 8 * sizeof(std::size_t) / 2)
                blocks += count << (order - hugeOrder);
    }
    return blocks;
}

void adviseHugePages(void* start, std::size_t bytes) noexcept
{
#ifdef MADV_HUGEPAGE
    static const bool atHand = [] {
        try {
            return hugePagesAtHand();
        } catch (...) {
            return false;
        }
    }();
    if (atHand)
        adviseWholePages(start, bytes, MADV_HUGEPAGE);
#else
    (void)start;
    (void)bytes;
#endif
}
