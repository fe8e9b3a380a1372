#ifndef BRIM_COMMON_REGEXP_H
#define BRIM_COMMON_REGEXP_H

#include <cstddef>
#include <string>
#include <vector>

// One compiled POSIX extended regular expression. '^' and '$' match at every line
// boundary unless the handle is made for whole texts; '.' never matches a line break. Copies share the compiled pattern;
// the captured texts of the last successful matchSub belong to each handle alone.
// A handle and its copies must stay on one thread (the share count is not atomic).
class Regexp {
public:
    // The compiled pattern with its share count; defined with the engine's types
    // in regexp.cpp so that the engine's POSIX names stay out of every includer.
    struct Rep;

    // Where '^' and '$' may match: at every line boundary, or only at the start
    // and the end of the whole text (for checking a value that must not slip a
    // line through an anchored pattern).
    enum Anchors { atLines, atTextEnds };

    // Throws err_bad_regexp when the pattern does not compile.
    Regexp(const char* pattern, bool withSub, Anchors anchors = atLines);
    // The copy shares the compiled pattern but captures nothing yet.
    Regexp(const Regexp& other);
    // Shares the source's pattern; the target's captured texts are kept.
    Regexp& operator=(const Regexp& other);
    ~Regexp();

    // True when the pattern matches somewhere in `text` (up to its first NUL).
    bool match(const char* text) const;
    // Like match(), and on success captures the whole match and every
    // sub-expression; one that took no part in the match captures "".
    // Only for handles made with sub-matches.
    bool matchSub(const std::string& text);
    // Captured text `n` of the last successful matchSub; an index out of range
    // throws std::out_of_range.
    std::string getMatch(int n) const;
    // Sub-expressions plus one: the number of texts a successful matchSub captures.
    std::size_t getNumSubexpr() const;

private:
    void release();

    Rep* rep;
    std::vector<std::string> submatches;
};

// True when any handle of `list` matches `text`; tries them in order and stops at
// the first match.
bool matchAny(const std::vector<Regexp>& list, const std::string& text);

#endif
