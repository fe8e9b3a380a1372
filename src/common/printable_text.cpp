#include "common/printable_text.h"

#include <cstddef>

namespace {

void escapeByte(std::string& out, unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[byte >> 4];
    out += digits[byte & 0x0f];
}

// The length of the valid UTF-8 sequence at `at` that is no control
// character, or 0.
std::size_t printableSequence(const std::string& value, std::size_t at)
{
    const unsigned char lead = static_cast<unsigned char>(value[at]);
    std::size_t length;
    unsigned long code;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > value.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(value[at + i]);
        if ((next & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3f);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    const bool c1 = code >= 0x80 && code <= 0x9f;
    if (overlong || surrogate || c1 || code > 0x10ffff)
        return 0;
    return length;
}

} // namespace

std::string printableText(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t at = 0; at < value.size();) {
        const unsigned char byte = static_cast<unsigned char>(value[at]);
        if (byte >= 0x20 && byte < 0x7f) {
            out += value[at++];
            continue;
        }
        const std::size_t length = byte >= 0x80 ? printableSequence(value, at) : 0;
        if (length == 0) {
            escapeByte(out, byte);
            ++at;
            continue;
        }
        out.append(value, at, length);
        at += length;
    }
    return out;
}
