#ifndef BRIM_COMMON_PRINTABLE_TEXT_H
#define BRIM_COMMON_PRINTABLE_TEXT_H

#include <string>

// A value from a file others may have written (the record of an interrupted
// run), made safe to print on the operator's terminal, in the log and in
// answers: control characters (C0, DEL, and C1 written as UTF-8) and bytes that
// are not part of valid UTF-8 become "\xNN", one escape a byte, so that no
// escape sequence reaches a terminal raw. Everything else stays as it is.
// Plain function; no state.
std::string printableText(const std::string& value);

#endif
