#ifndef BRIM_MAIN_RC_FILE_H
#define BRIM_MAIN_RC_FILE_H

#include <string>

class Options;

// The rc file for the home directory `home`: ".quillmaterc" in $XDG_CONFIG_HOME
// (relative to home unless absolute; set even to an empty text counts) or else in
// home/.config, then in home itself; empty when there is none.
std::string findRcFile(const std::string& home);
std::string findRcFile();

// Reads the rc file of `home` (of get_home_dir() without it) into the options.
// Unknown keys are logged and skipped; the first bad line throws `error`. A file
// that readOwnFile refuses (not root's or this user's own regular file) is ignored
// with a warning; one that cannot be opened throws err_rcfile_open.
void readRcFile(Options& options, const std::string& home);
void readRcFile(Options& options);

// "yes"/"YES" and "no"/"NO"; anything else throws err_bool_val.
bool parseYesNo(const std::string& key, const std::string& value);

// ORVANE_INSTALLER_DEBUG, QM_WEB_UI_DEFAULT_PAGE_OVERRIDE, QUILLMATE_STATUS_COOKIE,
// and the proxy password a restart handed over (taken out of the environment
// by main, SelfUpgrade::takeHandedOverProxyPassword).
void readEnvironment(Options& options);

#endif
