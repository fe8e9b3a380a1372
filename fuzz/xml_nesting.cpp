// The nesting measured before parsing, against the tree the parser then builds:
// the measure may say deeper, never shallower, however the markup is quoted,
// commented, declared or broken by stray UTF-8 lead bytes.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "common/xml_nesting.h"
#include "fuzz/fuzz_input.h"
#include "tests/support/element_depth.h"

namespace {

// Small enough that an input the measure gets wrong still parses safely.
const int limit = 64;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input = fuzz::text(data, size);
    const int measured = xmlNestingDepth(input, limit);
    if (measured > limit)
        return 0;
    // The parser may read a few bytes past a trailing lead byte: give it NULs there.
    const std::string padded = input + std::string(4, '\0');
    TiXmlDocument document;
    document.Parse(padded.c_str());
    if (test::elementDepth(document) > measured)
        std::abort();
    return 0;
}
