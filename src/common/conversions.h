#ifndef BRIM_COMMON_CONVERSIONS_H
#define BRIM_COMMON_CONVERSIONS_H

#include <cstdint>
#include <string>

// Base-10 number made of the characters 0-9, '+' and '-' only (the empty text is 0;
// "12-3" reads as 12). Anything else, or a value out of the 64-bit range, throws
// `error` with err_non_digit and all codes unset, for the caller to fill.
std::int64_t stringToInt(const std::string& text);

// "true", "1", "yes", "on" are true; everything else false. A word that is neither
// a true nor a false word is logged at level 2. Case-sensitive.
bool stringToBool(const std::string& text);
// False for a null pointer.
bool stringToBool(const char* text);

#endif
