// Versions of both orderings: two texts, one a line. A plain version equals
// itself. Neither ordering promises more: two texts that end in separators after
// equal segments compare below each other both ways, and an unreadable Debian
// version is below everything, itself included.
#include <cstdlib>

#include "common/error.h"
#include "fuzz/fuzz_input.h"
#include "packages/deb_version.h"
#include "packages/version.h"

namespace {

template <typename V>
void compare(const std::string& a, const std::string& b, bool reflexive)
{
    try {
        const V first(a);
        const V second(b);
        if (reflexive && (!(first == first) || !(second == second)))
            std::abort();
        (void)(first < second);
        (void)(second < first);
    } catch (const error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::quietLog();
    const std::string input = fuzz::text(data, size);
    const std::string::size_type cut = input.find('\n');
    const std::string a = input.substr(0, cut);
    const std::string b = cut == std::string::npos ? std::string("1.0") : input.substr(cut + 1);
    compare<Version>(a, b, true);
    compare<DebVersion>(a, b, false);
    return 0;
}
