#ifndef BRIM_COMMON_SETTING_LINE_H
#define BRIM_COMMON_SETTING_LINE_H

#include <istream>
#include <string>

// What an error may show of a line, given the setting's name and the whole
// line; lets a caller keep secrets out of error texts.
using SettingLineEcho = std::string (*)(const std::string& name, const std::string& line);

// Which names readSettingLine takes.
enum class SettingNames {
    rc,           // an ASCII letter, then letters, digits and '_'
    parameterIds, // letters, digits, '_' and '-' in any order: the saved component settings
};

// Reads lines until one NAME=value setting has been read, skipping blank and
// comment ("#") lines. NAME follows `names`; blanks may surround the '='. The value is one or more segments: a
// double-quoted one (blanks and '#' ordinary; a backslash takes the next
// character literally, and \xNN is that byte, as quoteC writes it) or an
// unquoted one running to the next blank or '#'. Blanks between segments stay,
// trailing blanks go, an unquoted '#' starts a comment.
// Returns false, with name and value empty, at the end of the stream. Syntax
// errors throw `error` (err_rc_param, err_rc_line, err_rc_eqsign, err_rc_value,
// err_noquote_closed); those that quote the line quote echo(name, line) when an
// echo is given.
bool readSettingLine(std::istream& in, std::string& name, std::string& value, SettingLineEcho echo = nullptr,
                     SettingNames names = SettingNames::rc);

#endif
