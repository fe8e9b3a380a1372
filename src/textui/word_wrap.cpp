#include "textui/word_wrap.h"

#include <cstdint>
#include <vector>

namespace {

// One character: its bytes and the columns it takes.
struct Glyph {
    std::size_t begin;
    std::size_t size;
    std::size_t columns;
    bool blank;
};

bool isWide(std::uint32_t c)
{
    return (c >= 0x1100 && c <= 0x115f) || (c >= 0x2e80 && c <= 0xa4cf) || (c >= 0xac00 && c <= 0xd7a3) ||
           (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe30 && c <= 0xfe4f) || (c >= 0xff00 && c <= 0xff60) ||
           (c >= 0xffe0 && c <= 0xffe6) || (c >= 0x20000 && c <= 0x3fffd);
}

std::vector<Glyph> glyphsOf(const std::string& line)
{
    std::vector<Glyph> glyphs;
    for (std::size_t at = 0; at < line.size();) {
        const unsigned char lead = static_cast<unsigned char>(line[at]);
        std::size_t size = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
        std::uint32_t code = size == 1 ? lead : lead & (0x3f >> (size - 1));
        for (std::size_t i = 1; i < size; ++i) {
            const unsigned char next = at + i < line.size() ? static_cast<unsigned char>(line[at + i]) : 0;
            if ((next & 0xc0) != 0x80) {
                size = 1;
                code = lead;
                break;
            }
            code = (code << 6) | (next & 0x3f);
        }
        glyphs.push_back(Glyph{at, size, isWide(code) ? 2u : 1u, lead == ' '});
        at += size;
    }
    return glyphs;
}

std::string wrapLine(const std::string& line, std::size_t width)
{
    const std::vector<Glyph> glyphs = glyphsOf(line);
    std::string out;
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < glyphs.size()) {
        // The blanks before the next unit, then the unit: a run of narrow
        // characters, or one wide character.
        std::size_t blanks = 0;
        while (i + blanks < glyphs.size() && glyphs[i + blanks].blank)
            ++blanks;
        const std::size_t start = i + blanks;
        if (start == glyphs.size()) {
            out.append(blanks, ' ');
            break;
        }
        std::size_t end = start + 1;
        std::size_t columns = glyphs[start].columns;
        if (columns == 1) {
            while (end < glyphs.size() && !glyphs[end].blank && glyphs[end].columns == 1)
                columns += glyphs[end++].columns;
        }
        // The line's own indent stays; a break takes the blanks before it.
        if (used > 0 && used + blanks + columns > width) {
            out += '\n';
            used = 0;
        } else {
            out.append(blanks, ' ');
            used += blanks;
        }
        const std::size_t to = end < glyphs.size() ? glyphs[end].begin : line.size();
        out.append(line, glyphs[start].begin, to - glyphs[start].begin);
        used += columns;
        i = end;
    }
    return out;
}

} // namespace

namespace textui {

std::string wrapWords(const std::string& text, std::size_t width)
{
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        out += wrapLine(text.substr(start, end == std::string::npos ? std::string::npos : end - start), width);
        if (end == std::string::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

} // namespace textui
