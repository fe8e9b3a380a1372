#ifndef BRIM_INSTALLERS_RPM_INSTALLED_NAMES_H
#define BRIM_INSTALLERS_RPM_INSTALLED_NAMES_H

#include <set>
#include <string>
#include <vector>

// Which of `names` rpm's package database holds right now, asked in one
// "rpm -q" (no shell; names starting with '-' stay names). A query that cannot
// be started raises `error`. Blocks the calling thread until rpm ends.
std::set<std::string> rpmInstalledNames(const std::vector<std::string>& names);

#endif
