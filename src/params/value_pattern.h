#ifndef BRIM_PARAMS_VALUE_PATTERN_H
#define BRIM_PARAMS_VALUE_PATTERN_H

#include <string>

// Whether `pattern` matches somewhere in a parameter's value. '^' and '$' anchor
// at the ends of the whole value only, so a value with a line break cannot pass
// an anchored pattern through one of its lines. A value holding a NUL byte is
// refused: the engine would see only the part before it.
// Throws err_bad_regexp when the pattern does not compile. Compiled at each call.
bool valueMatches(const std::string& pattern, const std::string& text);

#endif
