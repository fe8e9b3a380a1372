#ifndef BRIM_CONFIGURATORS_APT_PACKAGE_LOOKUP_H
#define BRIM_CONFIGURATORS_APT_PACKAGE_LOOKUP_H

#include <string>
#include <vector>

// The version APT would install, from the trimmed lines of "apt-cache policy
// NAME": the text after "Candidate: " on the first line that has one; "" when
// none has, or when APT names "(none)".
std::string policyCandidate(const std::vector<std::string>& lines);

#endif
