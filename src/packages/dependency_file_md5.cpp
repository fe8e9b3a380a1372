#include <cstdio>
#include <cstring>

#include "common/error.h"
#include "common/error_kinds.h"
#include "packages/dependency_file.h"

namespace {

const char* const hexDigits = "0123456789abcdef";

error digestError()
{
    return error(errkind::internal);
}

// Every package record carries a digest: a table lookup per digit instead of
// a call with three range tests.
struct HexValues {
    signed char of[256];
    constexpr HexValues() : of()
    {
        for (int c = 0; c < 256; ++c)
            of[c] = c >= '0' && c <= '9'   ? static_cast<signed char>(c - '0')
                    : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
                    : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                                           : static_cast<signed char>(-1);
    }
};

constexpr HexValues hexValues;

int checkedHex(char c)
{
    const int value = hexValues.of[static_cast<unsigned char>(c)];
    if (value >= 0)
        return value;
    const int code = static_cast<signed char>(c);
    std::fprintf(stderr, "%x\n", static_cast<unsigned>(code));
    error e = digestError();
    e << "MD5 string contains non-hex symbol: " << c << " (" << code << ")";
    throw e;
}

} // namespace

DependencyFile::md5rep_t::md5rep_t() : bytes() {}

void DependencyFile::md5rep_t::parse(const char* text)
{
    const std::size_t length = std::strlen(text);
    if (length == 0) {
        std::memset(bytes, 0, sizeof(bytes));
        return;
    }
    // Longer digest kinds give 64 digits; the first 32 are the ones kept.
    if (length != 32 && length != 64) {
        error e = digestError();
        e << "MD5 string size is not 32- " << length << " " << text;
        throw e;
    }
    for (std::size_t k = 0; k < sizeof(bytes); ++k) {
        const int high = checkedHex(text[2 * k]);
        const int low = checkedHex(text[2 * k + 1]);
        bytes[k] = static_cast<unsigned char>(high << 4 | low);
    }
}

std::string DependencyFile::md5rep_t::toHex() const
{
    std::string text(2 * sizeof(bytes), '0');
    for (std::size_t k = 0; k < sizeof(bytes); ++k) {
        text[2 * k] = hexDigits[bytes[k] >> 4];
        text[2 * k + 1] = hexDigits[bytes[k] & 0x0f];
    }
    return text;
}

bool DependencyFile::md5rep_t::isZero() const
{
    for (unsigned char byte : bytes)
        if (byte != 0)
            return false;
    return true;
}
