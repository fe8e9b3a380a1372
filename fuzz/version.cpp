// Versions of both orderings: two texts, one a line. A version equals itself;
// two texts that end in separators after equal segments may compare below each
// other both ways (the segment ordering is made so), so no antisymmetry check.
#include <cstdlib>

#include "common/error.h"
#include "fuzz/fuzz_input.h"
#include "packages/deb_version.h"
#include "packages/version.h"

namespace {

template <typename V>
void compare(const std::string& a, const std::string& b)
{
    try {
        const V first(a);
        const V second(b);
        if (!(first == first) || !(second == second))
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
    compare<Version>(a, b);
    compare<DebVersion>(a, b);
    return 0;
}
