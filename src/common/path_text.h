#ifndef BRIM_COMMON_PATH_TEXT_H
#define BRIM_COMMON_PATH_TEXT_H

#include <string>

// Path pieces and plain text edits. White space is that of the "C" locale:
// blank, tab, line feed, vertical tab, form feed, carriage return.

// The text after the last '/' (empty for "a/b/"); the whole text without a '/'.
std::string getBaseName(const std::string& path);
// The text before the last '/'; empty without a '/' and for "/etc" (never "/").
std::string getDirName(const std::string& path);

// Appends `c` unless `text` already ends with it (an empty text receives it).
void appendIfMissing(std::string& text, char c);
// Removes every trailing `c`.
void stripTrailing(std::string& text, char c);

// In place: leading white space is moved out, trailing white space zeroed.
// A null pointer is ignored.
void trim(char* text);
std::string trim(const std::string& text);
// Removes one trailing line feed.
void chompNewline(char* text);
// ASCII letters only.
void toLower(std::string& text);

// The version up to its second '.' ("3.14.0" gives "3.14"); shorter texts whole.
std::string majorMinor(const std::string& version);
bool endsWith(const std::string& text, const std::string& suffix);

#endif
