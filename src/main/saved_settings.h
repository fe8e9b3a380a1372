#ifndef BRIM_MAIN_SAVED_SETTINGS_H
#define BRIM_MAIN_SAVED_SETTINGS_H

#include <string>

class Options;

// home + "/.quillmate/options.ini".
std::string savedSettingsPath(const std::string& home);

// Reads the component settings saved by an earlier run into componentOptions:
// "[product id]" headers, each followed by NAME=value lines in the rc syntax. A
// missing or unreadable file is no error, and one that readOwnFile refuses is
// ignored with a warning; a setting before any header is an error. Keys are
// parameter ids (letters, digits, '_' and '-'). componentOptionsLoaded tells
// whether the file was read whole or was absent: only then may it be rewritten.
void readComponentSettings(Options& options, const std::string& home);
void readComponentSettings(Options& options);

#endif
