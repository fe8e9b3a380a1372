#ifndef BRIM_BENCH_RANDOM_WORDS_H
#define BRIM_BENCH_RANDOM_WORDS_H

#include <random>
#include <string>

// Pieces of made-up but realistic package data for the benchmarks.
namespace bench {

const unsigned wordCount = 20;

// Word `index` of a fixed list of name pieces; any index is taken modulo the list.
inline const char* wordAt(unsigned index)
{
    static const char* const words[wordCount] = {"lib",  "perl",  "python", "gtk",   "x11",    "ssl",   "core",
                                                 "utils", "devel", "common", "data",  "tools",  "server", "client",
                                                 "doc",  "plugin", "kde",   "gnome", "java",   "php"};
    return words[index % wordCount];
}

inline std::string word(std::mt19937& draw)
{
    return wordAt(draw());
}

// 32 lower-case hexadecimal digits, the form of an MD5 sum.
inline std::string hex(std::mt19937& draw)
{
    static const char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (char& c : text)
        c = digits[draw() % 16];
    return text;
}

} // namespace bench

#endif
