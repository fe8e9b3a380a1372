#ifndef BRIM_INSTALLERS_ZYPPER_SKIPPED_REPOSITORIES_H
#define BRIM_INSTALLERS_ZYPPER_SKIPPED_REPOSITORIES_H

#include <string>
#include <vector>

// The aliases of the repositories zypper skipped because it could not read
// them (its exit code 106), from its lines "Skipping repository 'ALIAS'
// because of the above error." in `text` (its output in the C locale, or one
// message of its XML output): in the order named, each once. Never fails.
std::vector<std::string> skippedRepositories(const std::string& text);

// The aliases for a message: each in single quotes, joined by ", ".
std::string listedRepositories(const std::vector<std::string>& aliases);

#endif
