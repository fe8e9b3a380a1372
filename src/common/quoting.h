#ifndef BRIM_COMMON_QUOTING_H
#define BRIM_COMMON_QUOTING_H

#include <string>

// A double-quoted C-style literal: backslash and quote escaped, printable bytes
// (0x20..0x7E) as they are, every other byte as \xNN in lower-case hex. Safe to
// hand to the shell as one word and to write into settings files.
std::string quoteC(const std::string& text);
// Reads back what quoteC wrote, so a value survives any number of save and load
// cycles. A text not enclosed in quotes is returned unchanged; an escape quoteC
// never writes is kept as it stands.
std::string unquoteC(const std::string& text);
// The value of a hexadecimal digit (either case), or -1.
int hexDigitValue(char c);
// When `text` holds "\xNN" (two hex digits) at `pos`, stores the byte and returns
// true: the escape quoteC writes for a byte that is not printable.
bool decodeHexEscape(const std::string& text, std::string::size_type pos, char& byte);

// A double-quoted script string for an HTML page that, once shown, keeps its
// blanks and line breaks (&nbsp;, <br>) and shows &, < and > literally.
std::string quoteJsHtml(const std::string& text);
// Line feeds become "<br />" plus the line feed; carriage returns are dropped.
std::string newlinesToBr(const std::string& text);

#endif
