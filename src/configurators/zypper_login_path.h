#ifndef BRIM_CONFIGURATORS_ZYPPER_LOGIN_PATH_H
#define BRIM_CONFIGURATORS_ZYPPER_LOGIN_PATH_H

#include <string>
#include <vector>

// How a repository's login reaches zypper without standing where others can
// read it. zypper 1.0 (the first on libzypp 5.x) and later take it from a
// root-only credentials file the URL names ("?credentials="); older zypper
// knows no such parameter, so the run writes the repository file itself,
// root's alone, with the login in its URL. Plain functions.
enum class ZypperLoginPath { credentialsFile, ownRepoFile };

// The version "zypper --version" printed ("zypper 1.14.42"), or "" when no
// line names one. Never fails.
std::string zypperVersionFrom(const std::vector<std::string>& lines);

// The path for zypper of `version`; an unknown ("") or unreadable version
// counts as old. Never fails.
ZypperLoginPath zypperLoginPath(const std::string& version);

// Asks the zypper on PATH for its version; "" when it cannot be run, fails or
// names none (logged).
std::string installedZypperVersion();

#endif
